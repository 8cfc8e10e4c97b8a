# The uninstaller's portable pieces: Uninstall.DAT, the uninstall key's lists,
# the expunge decision and the self-removal script.
crw_add_test(stub_uninstall_tests LABEL unit
  SOURCES stub_uninstall_data_test.cpp stub_uninstall_values_test.cpp
  LIBS crw_stub_portable)
