# The portable text parts of system integration, the batch runner and the
# uninstall data.
crw_add_test(stub_integration_tests LABEL unit
  SOURCES stub_integration_text_test.cpp batch_text_test.cpp uninstall_data_test.cpp
  LIBS crw_stub_portable)
