# Core library end to end: the required-value fatal message as the user sees it.
add_executable(core_required_value_helper core_required_value_helper.cpp)
target_link_libraries(core_required_value_helper PRIVATE crw_core)
target_link_options(core_required_value_helper PRIVATE -static)

crw_add_test(core_required_value_e2e LABEL e2e
  SOURCES core_required_value_e2e.cpp
  LIBS crw_uidriver crw_core)
add_dependencies(core_required_value_e2e core_required_value_helper)
