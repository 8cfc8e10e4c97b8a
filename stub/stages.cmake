# The installation stages' shared pieces: the progress helpers, the uninstall
# list that the file loop and system integration fill, and the shell and COM
# functions, loaded when first used.
if(WIN32)
  target_sources(crw_stub_program PRIVATE progress.cpp uninstall_list.cpp shell_functions_win32.cpp)
  target_link_libraries(crw_stub_program PUBLIC comctl32)
endif()
