# The archive icon on the real stubs (methods A and B) under Wine. The test
# leaves its archives in <bin>/pe-artifacts/ for the checks below.
crw_add_test(pe_icon_wine LABEL wine
  SOURCES pe_icon_wine_test.cpp
  LIBS crw_pe crw_test_archives crw_uidriver)
add_dependencies(pe_icon_wine CRX-P CRX-U)
set_tests_properties(pe_icon_wine PROPERTIES FIXTURES_SETUP pe_artifacts)

# An independent PE reader (pefile, objdump) loads the archives with their icons.
add_test(NAME pe_independent_reader
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/pe_independent_reader.py
          ${CMAKE_BINARY_DIR}/bin/pe-artifacts)
set_tests_properties(pe_independent_reader PROPERTIES LABELS wine TIMEOUT 120
  FIXTURES_REQUIRED pe_artifacts)

# The Windows build of the inspector reads the same archive without complaint:
# exit code 0 and the listing reaches the second file.
add_test(NAME pe_inspector_wine
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/expect_output.sh "^File 2$"
          ${CRW_SOURCE_DIR}/tests/harness/wine-run.sh $<TARGET_FILE:inspect_archive>
          ${CMAKE_BINARY_DIR}/bin/pe-artifacts/icon_a.exe)
set_tests_properties(pe_inspector_wine PROPERTIES LABELS wine TIMEOUT 120
  FIXTURES_REQUIRED "pe_artifacts;wine_harness"
  ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR}")
