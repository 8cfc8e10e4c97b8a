# The packed stream: encoder round trip, and the decoder (with the stream
# validator and the plain decoder of the tests) on arbitrary bytes.
crw_add_fuzz_target(codec_round_trip SOURCES codec_round_trip_fuzz.cpp LIBS crw_encoder)
crw_add_fuzz_target(codec_decompress
  SOURCES codec_decompress_fuzz.cpp ${CRW_SOURCE_DIR}/tests/support/plain_decoder.cpp LIBS crw_encoder)
