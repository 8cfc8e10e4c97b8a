# Record file readers (HeapFile, GlobFile with the string set loader) and the
# GlobFile writer/reader round trip.
crw_add_fuzz_target(records_heap_read SOURCES records_heap_read_fuzz.cpp LIBS crw_records)
crw_add_fuzz_target(records_glob_read SOURCES records_glob_read_fuzz.cpp LIBS crw_strings)
crw_add_fuzz_target(records_glob_round_trip SOURCES records_glob_round_trip_fuzz.cpp
  LIBS crw_records)
