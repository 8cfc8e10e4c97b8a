# The string editor and copy to media on Windows: the clipboard under the
# private language format (the windows join once the framework is there).
if(WIN32)
  add_library(crw_editor_win32 STATIC
    ${CMAKE_CURRENT_LIST_DIR}/string_editor_clipboard_win32.cpp)
  target_link_libraries(crw_editor_win32 PUBLIC crw_string_editor crw_media_copy)
endif()
