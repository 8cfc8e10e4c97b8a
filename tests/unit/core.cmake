# Core library: paths, files, formatting, registry value decoding, text tags.
crw_add_test(core_files_tests LABEL unit
  SOURCES core_paths_test.cpp core_files_test.cpp core_registry_values_test.cpp
    core_process_posix_test.cpp core_quotient_test.cpp
  LIBS crw_core)
crw_add_test(core_format_tests LABEL unit
  SOURCES core_format_test.cpp core_format_edge_cases_test.cpp product_text_tags_test.cpp
  LIBS crw_product_tags crw_core)
