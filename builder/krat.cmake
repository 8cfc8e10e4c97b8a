# KRAT.EXE, the builder's main window: its portable rules (control table,
# menus and shortcuts, enabling, command decisions, media-size dialog rules)
# in crw_krat_logic for the native tests; the window itself in the Windows
# builds.
add_library(crw_krat_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands_launch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enabling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folders_file_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krat_media_size.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krat_texts.cpp)
target_link_libraries(crw_krat_logic PUBLIC crw_product crw_product_tags crw_strings crw_framework_portable crw_core)

if(NOT WIN32)
  return()
endif()

# The window, its commands and the build's interface (Windows only).
add_library(crw_krat_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_window_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_layout_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_binding_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_commands_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_preview_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_build_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krat_media_size_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/krat_installer_window_state_win32.cpp
  # The installer window is the stub's own code, shared with the preview.
  ${CRW_SOURCE_DIR}/stub/background_window.cpp
  ${CRW_SOURCE_DIR}/stub/dib_bitmap_win32.cpp)
target_link_libraries(crw_krat_window PUBLIC crw_krat_logic crw_pipeline crw_product_store crw_framework
  crw_stub_portable crw_strings crw_pe crw_core)

set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/krat.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/stub/crx.ico;${CMAKE_CURRENT_LIST_DIR}/krat.manifest")
add_executable(KRAT WIN32 ${CMAKE_CURRENT_LIST_DIR}/krat_main_win32.cpp ${CMAKE_CURRENT_LIST_DIR}/krat.rc)
add_dependencies(KRAT crx_icon)
target_include_directories(KRAT PRIVATE ${CMAKE_BINARY_DIR}/stub ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(KRAT PRIVATE crw_krat_window)
set_target_properties(KRAT PROPERTIES OUTPUT_NAME KRAT SUFFIX .EXE)
crw_windows_program(KRAT GUI)

# The help file: a page the system opens without extra software, one anchor
# per help keyword, next to the program.
add_custom_command(TARGET KRAT POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/krat.htm
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/krat.htm)
