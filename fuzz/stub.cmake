# The installer's background bitmap (archive settings and .BMP files).
crw_add_fuzz_target(stub_dib_bitmap_load SOURCES stub_dib_bitmap_load_fuzz.cpp LIBS crw_stub_portable)
