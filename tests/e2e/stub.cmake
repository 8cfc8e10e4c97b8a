add_library(crw_test_archives STATIC ${CRW_SOURCE_DIR}/tests/support/test_archives.cpp)
target_link_libraries(crw_test_archives PUBLIC crw_archive_writer)

crw_add_test(stub_opening_e2e LABEL e2e TIMEOUT 900
  SOURCES stub_opening_e2e.cpp
  LIBS crw_test_archives crw_uidriver)
add_dependencies(stub_opening_e2e CRX-P CRX-U)
# The background check reads pixels of the screen, which another test's
# window could cover.
set_tests_properties(stub_opening_e2e PROPERTIES RUN_SERIAL TRUE)
