# System integration's readers of outside text: the SharedFiles value, the
# machine's AUTOEXEC.BAT, and Uninstall.DAT as the uninstaller reads it.
crw_add_fuzz_target(stub_shared_files_read SOURCES stub_shared_files_read_fuzz.cpp LIBS crw_stub_portable crw_core)
crw_add_fuzz_target(stub_autoexec_edit SOURCES stub_autoexec_edit_fuzz.cpp LIBS crw_stub_portable crw_core)
crw_add_fuzz_target(stub_uninstall_data_write SOURCES stub_uninstall_data_write_fuzz.cpp LIBS crw_stub_portable crw_core)
