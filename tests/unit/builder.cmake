# The build pipeline: refusals, archives read back with the stub's readers,
# spanning, the summary, write failures and the version text.
crw_add_test(builder_tests LABEL unit
  SOURCES builder_refusals_test.cpp builder_archive_test.cpp
  LIBS crw_pipeline crw_posix_drive crw_inspector crw_decoder)
target_compile_definitions(builder_tests PRIVATE CRW_DEFAULT_STR="${CMAKE_BINARY_DIR}/bin/default.str")
add_dependencies(builder_tests default_str)
