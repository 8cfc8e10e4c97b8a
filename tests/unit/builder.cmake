# The build pipeline: refusals, archives read back with the stub's readers,
# spanning, the summary, write failures and the version text.
crw_add_test(builder_tests LABEL unit
  SOURCES builder_refusals_test.cpp builder_archive_test.cpp builder_file_version_test.cpp
  LIBS crw_pipeline crw_posix_drive crw_inspector crw_decoder)
target_compile_definitions(builder_tests PRIVATE CRW_DEFAULT_STR="${CMAKE_BINARY_DIR}/bin/default.str")
add_dependencies(builder_tests default_str)

# The native console builder run as a program (needs libhivex).
if(TARGET kratc)
  crw_add_test(builder_kratc_tests LABEL unit
    SOURCES builder_kratc_test.cpp
    LIBS crw_pipeline crw_posix_drive crw_decoder)
  target_compile_definitions(builder_kratc_tests PRIVATE CRW_DEFAULT_STR="${CMAKE_BINARY_DIR}/bin/default.str"
    CRW_KRATC="$<TARGET_FILE:kratc>" CRW_EMPTY_HIVE="${CMAKE_CURRENT_SOURCE_DIR}/builder_empty_hive.py")
  add_dependencies(builder_kratc_tests default_str kratc)
endif()
