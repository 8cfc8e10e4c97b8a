# System integration, the batch runner and the uninstall registration under
# Wine, called directly with a filled StubState (no dialogue flow). Each
# program works in folders, products and keys of its own, so they run in
# parallel.
add_library(crw_integration_test_support STATIC integration_test_support.cpp $<TARGET_OBJECTS:crw_stub_program>)
target_link_libraries(crw_integration_test_support PUBLIC crw_stub_portable crw_archive_reader comctl32 ole32 uuid)
target_include_directories(crw_integration_test_support PUBLIC ${CRW_SOURCE_DIR})

crw_add_test(integration_batch_wine LABEL wine TIMEOUT 300
  SOURCES integration_batch_wine_test.cpp
  LIBS crw_integration_test_support)
crw_add_test(integration_install_wine LABEL wine TIMEOUT 300
  SOURCES integration_install_wine_test.cpp
  LIBS crw_integration_test_support)
