# The build pipeline on Windows: the version reader against Windows' own.
crw_add_test(builder_wine LABEL wine
  SOURCES builder_file_version_wine_test.cpp
  LIBS crw_pipeline crw_core)
add_dependencies(builder_wine core_child_helper CRX-P default_str)

# The pipeline's tests on the Windows file layer (real drive letters,
# attributes and Windows file times).
crw_add_test(builder_pipeline_wine LABEL wine
  SOURCES ../unit/builder_refusals_test.cpp ../unit/builder_archive_test.cpp ../unit/builder_file_version_test.cpp
  LIBS crw_pipeline crw_inspector crw_decoder crw_core)
add_dependencies(builder_pipeline_wine default_str)
