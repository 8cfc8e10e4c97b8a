# The packed stream: encoder round trip, and the decoder (with the stream
# validator) on arbitrary bytes.
crw_add_fuzz_target(codec_round_trip SOURCES codec_round_trip_fuzz.cpp LIBS crw_encoder)
crw_add_fuzz_target(codec_decompress SOURCES codec_decompress_fuzz.cpp LIBS crw_encoder)
