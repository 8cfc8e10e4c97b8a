# The record-file and string-set tests again on the Windows file layer.
set(unit_dir ${CRW_SOURCE_DIR}/tests/unit)
crw_add_test(records_wine LABEL wine
  SOURCES ${unit_dir}/records_heap_file_test.cpp ${unit_dir}/records_glob_file_test.cpp
  LIBS crw_records)
crw_add_test(strings_wine LABEL wine
  SOURCES ${unit_dir}/strings_catalogue_test.cpp ${unit_dir}/strings_string_set_test.cpp
  LIBS crw_strings)
