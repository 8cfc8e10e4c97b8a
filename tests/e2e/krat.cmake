# KRAT.EXE under Wine and Xvfb, driven through its windows: an author's
# session from the first start to a restart.
crw_add_test(krat_session_e2e LABEL e2e TIMEOUT 600
  SOURCES krat_session_e2e.cpp
  LIBS crw_uidriver crw_krat_logic)
target_link_libraries(krat_session_e2e PRIVATE comctl32 gdi32)
add_dependencies(krat_session_e2e KRAT CRX-P CRX-U)
