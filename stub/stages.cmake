# The installation stages' shared pieces: the progress helpers and the
# uninstall list that the file loop and system integration fill.
if(WIN32)
  target_sources(crw_stub_program PRIVATE progress.cpp uninstall_list.cpp)
  target_link_libraries(crw_stub_program PUBLIC comctl32)
endif()
