# System integration, the batch runner and the uninstall registration: the
# text-building parts are portable and unit-tested natively; the registry,
# shell-link and process parts are Windows-only.
target_sources(crw_stub_portable PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/autoexec_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/current_version_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/install_log_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registration_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_files_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shortcut_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/special_folder_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstall_data_text.cpp)
if(WIN32)
  target_sources(crw_stub_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/autoexec_path_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/batch_runner_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/install_log_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/product_keys_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registration_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_counts_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shortcuts_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_file_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/special_folders_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_integration_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstall_data_win32.cpp)
  # The shell-link identifiers (data, no library loaded for them).
  target_link_libraries(crw_stub_program PUBLIC uuid)
endif()
