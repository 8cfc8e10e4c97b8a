# KRAT.EXE under Wine and Xvfb, driven through its windows: an author's
# session from the first start to a restart.
crw_add_test(krat_session_e2e LABEL e2e TIMEOUT 600
  SOURCES krat_session_e2e.cpp
  LIBS crw_uidriver crw_krat_logic)
target_link_libraries(krat_session_e2e PRIVATE comctl32 gdi32)
add_dependencies(krat_session_e2e KRAT CRX-P CRX-U)

# KRAT's string editor and archive-launch hooks; each case has its own
# company, string set and folders.
crw_add_test(krat_wiring_e2e LABEL e2e TIMEOUT 600
  SOURCES krat_wiring_e2e.cpp
  LIBS crw_uidriver crw_krat_logic crw_strings)
target_link_libraries(krat_wiring_e2e PRIVATE comctl32 gdi32)
add_dependencies(krat_wiring_e2e KRAT CRX-P CRX-U)
# Both KRAT tests share the builder's settings in the registry (the window
# position, the last selection, the first-start flag): never at once.
set_tests_properties(krat_session_e2e krat_wiring_e2e PROPERTIES RESOURCE_LOCK krat_settings)
