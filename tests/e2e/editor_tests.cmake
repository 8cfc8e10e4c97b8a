# The string editor's Windows side: the system clipboard and LockProject.
crw_add_test(editor_win32_e2e LABEL e2e
  SOURCES editor_win32_e2e.cpp
  LIBS crw_editor_win32)

# The editor's window through the UI driver (editor_window_helper opens it as
# the builder does after a refused build).
add_executable(editor_window_helper editor_window_helper.cpp)
target_link_libraries(editor_window_helper PRIVATE crw_editor_win32)
crw_windows_program(editor_window_helper GUI)
crw_add_test(editor_window_e2e LABEL e2e
  SOURCES editor_window_e2e.cpp
  LIBS crw_uidriver crw_strings)
add_dependencies(editor_window_e2e editor_window_helper StringEditor)

# The editor's model tests once more on the Windows file layer (real
# CreateFile, backslash paths, the system's copy for backups).
crw_add_test(editor_model_wine LABEL wine
  SOURCES ../unit/editor_project_test.cpp ../unit/editor_languages_test.cpp ../unit/editor_launch_test.cpp
  LIBS crw_string_editor)
