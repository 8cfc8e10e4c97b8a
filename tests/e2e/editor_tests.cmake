# The string editor's Windows side: the system clipboard and LockProject.
crw_add_test(editor_win32_e2e LABEL e2e
  SOURCES editor_win32_e2e.cpp
  LIBS crw_editor_win32)

# The editor's model tests once more on the Windows file layer (real
# CreateFile, backslash paths, the system's copy for backups).
crw_add_test(editor_model_wine LABEL wine
  SOURCES ../unit/editor_project_test.cpp ../unit/editor_languages_test.cpp ../unit/editor_launch_test.cpp
  LIBS crw_string_editor)
