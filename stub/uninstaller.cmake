# The uninstaller: Uninstall.DAT reading, the uninstall key's lists, the
# expunge decision and the self-removal script are portable (unit-tested
# natively); the steps that touch files, fonts and the registry are Windows-only.
target_sources(crw_stub_portable PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/expunge_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstall_data_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstall_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uninstall_values.cpp)
if(WIN32)
  target_sources(crw_stub_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/expunge_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstall_self_removal_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstall_steps_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstallation_win32.cpp)
endif()
