crw_add_test(encoder_tests LABEL unit
  SOURCES encoder_test.cpp encoder_equivalence_test.cpp encoder_stream_check_test.cpp
          encoder_memory_test.cpp encoder_samples.cpp encoder_reference.cpp
  LIBS crw_encoder)
