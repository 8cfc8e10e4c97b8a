# kratc, the console builder: KRATC.EXE (console program, registry store) in
# the Windows builds, kratc (product data files, libhivex) natively.
set(kratc_dir ${CMAKE_CURRENT_LIST_DIR}/kratc)
add_library(crw_kratc_core STATIC
  ${kratc_dir}/console_ui.cpp ${kratc_dir}/kratc_options.cpp
  ${kratc_dir}/registry_text.cpp ${kratc_dir}/product_data.cpp)
target_link_libraries(crw_kratc_core PUBLIC crw_pipeline crw_product crw_core)

if(WIN32)
  add_executable(kratc ${kratc_dir}/kratc_main.cpp ${kratc_dir}/product_source_win32.cpp)
  target_link_libraries(kratc PRIVATE crw_kratc_core crw_product_store)
  set_target_properties(kratc PROPERTIES OUTPUT_NAME KRATC SUFFIX .EXE)
  crw_windows_program(kratc CONSOLE)
else()
  find_library(HIVEX_LIBRARY hivex)
  find_path(HIVEX_INCLUDE_DIR hivex.h)
  if(HIVEX_LIBRARY AND HIVEX_INCLUDE_DIR AND NOT CRW_FUZZ)
    add_executable(kratc ${kratc_dir}/kratc_main.cpp ${kratc_dir}/product_source_posix.cpp
      ${kratc_dir}/registry_hive.cpp)
    target_include_directories(kratc PRIVATE ${HIVEX_INCLUDE_DIR})
    target_link_libraries(kratc PRIVATE crw_kratc_core crw_posix_drive ${HIVEX_LIBRARY})
  else()
    message(STATUS "libhivex not found: the native kratc is not built (install libhivex-dev)")
  endif()
endif()
