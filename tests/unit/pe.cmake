# PE image editing, icon replacement, spanning and the file record reader.
crw_add_test(pe_tests LABEL unit
  SOURCES pe_map_test.cpp pe_icon_test.cpp pe_file_records_test.cpp spanning_test.cpp
  LIBS crw_pe)
crw_add_test(archive_payload_tests LABEL unit
  SOURCES archive_payload_test.cpp
  LIBS crw_pe crw_encoder)
crw_add_test(pe_inspector_tests LABEL unit
  SOURCES pe_inspector_test.cpp
  LIBS crw_inspector crw_encoder)
add_dependencies(pe_inspector_tests inspect_archive)
