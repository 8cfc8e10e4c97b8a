# Whole installations with /a from archives built on the real win64 stub,
# checked on the links, the registry and the files they leave.
crw_add_test(integration_install_e2e LABEL e2e TIMEOUT 900
  SOURCES integration_install_e2e.cpp
  LIBS crw_test_archives crw_integration_test_support crw_strings)
add_dependencies(integration_install_e2e CRX-P)
