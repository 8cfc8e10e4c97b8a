# The string editor's Windows side: the system clipboard and LockProject.
crw_add_test(editor_win32_e2e LABEL e2e
  SOURCES editor_win32_e2e.cpp
  LIBS crw_editor_win32)
