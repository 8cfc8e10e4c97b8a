# PE parse with the resource walk, and the payload's file records.
crw_add_fuzz_target(pe_map_parse SOURCES pe_map_parse_fuzz.cpp LIBS crw_pe)
crw_add_fuzz_target(pe_file_records_read SOURCES pe_file_records_read_fuzz.cpp LIBS crw_pe)
