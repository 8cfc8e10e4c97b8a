# The build pipeline on Windows: the version reader against Windows' own.
crw_add_test(builder_wine LABEL wine
  SOURCES builder_file_version_wine_test.cpp
  LIBS crw_pipeline crw_core)
add_dependencies(builder_wine core_child_helper CRX-P default_str)
