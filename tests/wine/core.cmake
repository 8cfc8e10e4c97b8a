# Core library on Windows (under Wine): the shared file and path tests, the
# Win32-only file functions, and the registry against Wine's real registry.
add_executable(core_child_helper core_child_helper.cpp core_child_helper.rc)
target_link_options(core_child_helper PRIVATE -static)

crw_add_test(core_files_wine LABEL wine
  SOURCES ../unit/core_paths_test.cpp ../unit/core_files_test.cpp core_files_win32_test.cpp
  LIBS crw_core)
add_dependencies(core_files_wine core_child_helper)

crw_add_test(core_registry_wine LABEL wine
  SOURCES core_registry_test.cpp
  LIBS crw_core)

# The CD-ROM drive cases need a drive that the shared prefix does not have.
add_test(NAME core_drives_wine COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/core_drives.sh $<TARGET_FILE:core_files_wine>)
set_tests_properties(core_drives_wine PROPERTIES LABELS wine TIMEOUT 300
  FIXTURES_REQUIRED wine_harness ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR}")
