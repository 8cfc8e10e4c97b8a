# The archive reader as the stub runs it, and the settings block alone.
crw_add_fuzz_target(archive_open SOURCES archive_open_fuzz.cpp LIBS crw_archive_reader)
crw_add_fuzz_target(archive_settings_read SOURCES archive_settings_read_fuzz.cpp LIBS crw_archive_writer)
