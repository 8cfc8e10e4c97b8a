# The builder's copy commands (portable), and on Windows the string editor's
# and copy to media's windows and system pieces: the clipboard under the
# private language format, the copy's boxes, drive choice and progress.
add_library(crw_media_commands STATIC ${CMAKE_CURRENT_LIST_DIR}/media_copy_command.cpp)
target_link_libraries(crw_media_commands PUBLIC crw_media_copy crw_product)

if(WIN32)
  add_library(crw_editor_win32 STATIC
    ${CMAKE_CURRENT_LIST_DIR}/string_editor_clipboard_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_copy_window_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_editor_window_win32.cpp)
  target_link_libraries(crw_editor_win32 PUBLIC crw_string_editor crw_media_commands crw_framework)
  # The stand-alone string editor.
  add_executable(StringEditor ${CMAKE_CURRENT_LIST_DIR}/string_editor_main_win32.cpp)
  target_link_libraries(StringEditor PRIVATE crw_editor_win32)
  crw_windows_program(StringEditor GUI)
endif()
