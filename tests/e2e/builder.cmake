# The console builder end to end under Wine: KRATC.EXE builds a product of
# Wine's registry; the native kratc (from the native build beside this one)
# builds the same product from its .reg file and from the store's saved .KPD,
# byte for byte the same with SOURCE_DATE_EPOCH; the archives pass the
# inspector, span floppy-size media, are signed with osslsigncode and are run
# with /a by the real stub.
add_executable(builder_save_key_helper builder_save_key_helper.cpp)
crw_windows_program(builder_save_key_helper CONSOLE)

set(CRW_NATIVE_BIN_DIR ${CMAKE_BINARY_DIR}/../native/bin CACHE PATH "bin folder of the native build")
add_test(NAME builder_kratc_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/builder_kratc_e2e.sh ${CMAKE_BINARY_DIR}/bin ${CRW_NATIVE_BIN_DIR})
set_tests_properties(builder_kratc_e2e PROPERTIES LABELS e2e TIMEOUT 900 SKIP_RETURN_CODE 77
  FIXTURES_REQUIRED wine_harness
  ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR};CRW_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
add_dependencies(builder_save_key_helper kratc CRX-P CRX-U uidriver)
