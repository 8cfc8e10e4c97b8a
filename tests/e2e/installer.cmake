# The installer end to end: the real CRX-P.EXE with archives from the
# project's writer, driven through its dialogues. One program; its groups run
# as separate tests so they can run in parallel (each case has its own
# product and directories).
add_executable(installer_e2e installer_e2e.cpp installer_files_e2e.cpp installer_e2e_support.cpp
  installer_e2e_font.cpp installer_e2e_dialogs.cpp)
target_link_libraries(installer_e2e PRIVATE crw_test_archives crw_uidriver crw_strings crw_encoder
  ${CRW_GTEST_LIBS})
target_link_options(installer_e2e PRIVATE -static)
add_dependencies(installer_e2e CRX-P CRX-U)
foreach(group InstallerFlow.Interactive* InstallerFlow.Automatic* InstallerFlow.Refusals*
        InstallerFlow.Master* InstallerFlow.Background*
        InstallerDialogs.Escape* InstallerDialogs.FolderBrowser* InstallerDialogs.TooLittleDiskSpace*
        InstallerFiles.InstallModes* InstallerFiles.Fonts* InstallerFiles.TargetInUse*
        InstallerFiles.Damaged* InstallerFiles.ExitStatus* InstallerFiles.Spanned*
        InstallerFiles.PackedPayloads*)
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" test_name "installer_e2e_${group}")
  add_test(NAME ${test_name} COMMAND installer_e2e --gtest_filter=${group})
  set_tests_properties(${test_name} PROPERTIES LABELS e2e TIMEOUT 600
    FIXTURES_REQUIRED wine_harness
    ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR};CRW_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endforeach()
# The background check reads pixels of the screen, which another test's
# window could cover.
set_tests_properties(installer_e2e_InstallerFlow_Background_ PROPERTIES RUN_SERIAL TRUE)

# The read-only refusal needs file permissions that hold: a prefix of its own
# whose Wine server runs without root's permission override.
add_test(NAME installer_e2e_InstallerFiles_ReadOnly_
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installer_e2e_readonly.sh $<TARGET_FILE:installer_e2e>)
set_tests_properties(installer_e2e_InstallerFiles_ReadOnly_ PROPERTIES LABELS e2e TIMEOUT 600
  FIXTURES_REQUIRED wine_harness ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR}")
