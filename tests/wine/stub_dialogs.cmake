# The installer's compact dialogue templates expand to exactly the templates
# that the resource compiler made of stub/dialogs.rc.
crw_add_test(stub_dialog_templates_wine LABEL wine
  SOURCES stub_dialog_templates_wine_test.cpp ${CRW_SOURCE_DIR}/stub/dialog_template_expansion.cpp)
target_include_directories(stub_dialog_templates_wine PRIVATE ${CRW_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
add_dependencies(stub_dialog_templates_wine crx_dialog_templates)
