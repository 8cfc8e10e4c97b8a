# Copy to media on a removable Wine drive (a prefix of its own, media_drive.sh):
# the copy through the real file layer, and the command on its real windows
# driven through the UI driver.
add_executable(media_drive_e2e media_drive_e2e.cpp)
target_link_libraries(media_drive_e2e PRIVATE crw_media_copy ${CRW_GTEST_LIBS})
target_link_options(media_drive_e2e PRIVATE -static)

add_executable(media_copy_helper media_copy_helper.cpp)
target_link_libraries(media_copy_helper PRIVATE crw_editor_win32)
crw_windows_program(media_copy_helper GUI)
add_executable(media_window_e2e media_window_e2e.cpp)
target_link_libraries(media_window_e2e PRIVATE crw_uidriver crw_media_copy ${CRW_GTEST_LIBS})
target_link_options(media_window_e2e PRIVATE -static)
add_dependencies(media_window_e2e media_copy_helper)

add_test(NAME media_drive_e2e COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/media_drive.sh
  $<TARGET_FILE:media_drive_e2e> $<TARGET_FILE:media_window_e2e>)
set_tests_properties(media_drive_e2e PROPERTIES LABELS e2e TIMEOUT 400
  FIXTURES_REQUIRED wine_harness ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR}")

# The copy's unit tests once more on the Windows file layer.
crw_add_test(media_copy_wine LABEL wine
  SOURCES ../unit/media_transfer_test.cpp ../unit/media_copy_test.cpp ../unit/media_command_test.cpp
  LIBS crw_media_commands)
