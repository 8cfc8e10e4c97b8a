# The uninstaller on installed states written by the tests. Each program owns
# its product names and folders, so the programs run in parallel.
add_library(crw_uninstall_e2e_support STATIC uninstall_e2e_support.cpp)
target_link_libraries(crw_uninstall_e2e_support PUBLIC crw_test_archives crw_uidriver crw_strings
  crw_stub_portable crw_core ${CRW_GTEST_LIBS})
foreach(group cases shared expunge programs_list full_cycle)
  crw_add_test(uninstall_${group}_e2e LABEL e2e TIMEOUT 900
    SOURCES uninstall_${group}_e2e.cpp
    LIBS crw_uninstall_e2e_support)
  add_dependencies(uninstall_${group}_e2e CRX-P)
endforeach()
# The full cycle compares the whole C: drive and registry before and after,
# so nothing else may change them meanwhile.
set_tests_properties(uninstall_full_cycle_e2e PROPERTIES RUN_SERIAL TRUE)
