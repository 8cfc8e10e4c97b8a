# The string editor's model: project and language commands, clipboard data,
# preferences.
crw_add_test(editor_tests LABEL unit
  SOURCES editor_project_test.cpp editor_languages_test.cpp editor_launch_test.cpp
  LIBS crw_string_editor)
