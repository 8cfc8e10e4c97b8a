crw_add_test(encoder_tests LABEL unit
  SOURCES encoder_test.cpp encoder_equivalence_test.cpp encoder_stream_check_test.cpp
          encoder_memory_test.cpp encoder_structures_test.cpp encoder_samples.cpp encoder_reference.cpp
  LIBS crw_encoder)

# The command-line tool, run as a user runs it.
crw_add_test(encoder_cli_tests LABEL unit SOURCES encoder_cli_test.cpp encoder_samples.cpp)
target_compile_definitions(encoder_cli_tests PRIVATE CRWCODEC_PATH="$<TARGET_FILE:crwcodec>")
add_dependencies(encoder_cli_tests crwcodec)
