# The window framework's stored placements (registry texts).
crw_add_fuzz_target(framework_placement_parse SOURCES framework_placement_parse_fuzz.cpp
  LIBS crw_framework_portable crw_core)
