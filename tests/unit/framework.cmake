# The window framework's portable pieces: stored window placements, button
# texts of message boxes, progress timing.
crw_add_test(framework_tests LABEL unit
  SOURCES framework_placement_test.cpp framework_pieces_test.cpp
  LIBS crw_framework_portable crw_core)
