# The build pipeline (portable): shared by the console builder, KRAT.EXE and
# the tests.
add_library(crw_pipeline STATIC
  ${CMAKE_CURRENT_LIST_DIR}/build_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_summary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/background_bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flags_word.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_records.cpp)
target_link_libraries(crw_pipeline PUBLIC crw_product crw_product_tags crw_strings crw_records crw_pe
  crw_archive_writer crw_encoder crw_stub_portable crw_core)

# Native builds of Windows products: the drive link that keeps Windows paths.
if(NOT WIN32)
  add_library(crw_posix_drive STATIC ${CMAKE_CURRENT_LIST_DIR}/posix_drive.cpp)
  target_link_libraries(crw_posix_drive PUBLIC crw_core)
endif()
