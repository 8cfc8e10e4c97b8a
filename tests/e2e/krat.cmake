# KRAT.EXE under Wine and Xvfb, driven through its windows: an author's
# session from the first start to a restart.
crw_add_test(krat_session_e2e LABEL e2e TIMEOUT 600
  SOURCES krat_session_e2e.cpp
  LIBS crw_uidriver crw_krat_logic)
target_link_libraries(krat_session_e2e PRIVATE comctl32 gdi32)
add_dependencies(krat_session_e2e KRAT CRX-P CRX-U default_str)
# The session starts from an empty builder store and checks pixels on the
# screen: nothing else may run beside it.
set_tests_properties(krat_session_e2e PROPERTIES RUN_SERIAL TRUE)

# KRAT's string editor, launch and build hooks; each case has its own
# company, product, string set and folders, and finds the windows of the
# programs it started by their process or by its product's name.
crw_add_test(krat_wiring_e2e LABEL e2e TIMEOUT 600
  SOURCES krat_wiring_e2e.cpp
  LIBS crw_uidriver crw_krat_logic crw_strings)
target_link_libraries(krat_wiring_e2e PRIVATE comctl32 gdi32)
add_dependencies(krat_wiring_e2e KRAT CRX-P CRX-U default_str)
