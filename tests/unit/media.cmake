# Copy to media: the whole-file transfer, the copy with verification, drives,
# and the builder's copy commands.
crw_add_test(media_copy_tests LABEL unit
  SOURCES media_transfer_test.cpp media_copy_test.cpp media_command_test.cpp
  LIBS crw_media_commands)
