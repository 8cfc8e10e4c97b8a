# The piecewise decoder against the validator and the whole-buffer decoder,
# the validation walk on long streams, and the payload stream with the record
# reader on top of it, read from the ring that a decoding thread fills.
crw_add_test(stream_decoder_tests LABEL unit
  SOURCES stream_decoder_test.cpp stream_decoder_walk_test.cpp payload_stream_test.cpp
    decoded_ring_test.cpp
  LIBS crw_archive_writer crw_encoder)
target_compile_definitions(stream_decoder_tests PRIVATE
  CRW_DECOMPRESS_CORPUS="${CRW_SOURCE_DIR}/fuzz/corpus/codec_decompress")
