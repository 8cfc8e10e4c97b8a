# The size of the 32-bit stubs (the programs copied into every archive), read
# from the win32 build: a size is deterministic, so it is checked like any
# other result.
if(CRW_WIN32_BIN_DIR)
  crw_add_test(stub_size_tests LABEL unit SOURCES stub_size_test.cpp)
  target_compile_definitions(stub_size_tests PRIVATE CRW_WIN32_BIN_DIR="${CRW_WIN32_BIN_DIR}")
endif()
