crw_add_test(stub_tests LABEL unit
  SOURCES stub_command_line_test.cpp stub_install_dir_test.cpp
  LIBS crw_stub_portable)
