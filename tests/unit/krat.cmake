# The builder window's portable rules: the control table, menus and
# shortcuts, the enabling tables, the command decisions, the media-size
# dialog's rules and the file table's model.
crw_add_test(krat_tests LABEL unit
  SOURCES krat_enabling_test.cpp krat_commands_test.cpp krat_folders_test.cpp
  LIBS crw_krat_logic crw_product crw_core)
