# Record files (HeapFile, GlobFile) and interface strings.
crw_add_test(records_tests LABEL unit
  SOURCES records_heap_file_test.cpp records_glob_file_test.cpp
  LIBS crw_records)
crw_add_test(strings_tests LABEL unit
  SOURCES strings_catalogue_test.cpp strings_string_set_test.cpp
  LIBS crw_strings)
# The generated default.str itself.
crw_add_test(strings_default_set_tests LABEL unit
  SOURCES strings_default_set_test.cpp
  LIBS crw_strings)
target_compile_definitions(strings_default_set_tests PRIVATE
  CRW_DEFAULT_STR_PATH="${CMAKE_BINARY_DIR}/bin/default.str")
add_dependencies(strings_default_set_tests default_str)
