# The installation: dialogue flow, directory checks, file loop and installed
# files. Portable decisions are unit-tested natively; the Windows parts carry
# them out.
target_sources(crw_stub_portable PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/version_compare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installation_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_loop_rules.cpp)
if(WIN32)
  target_sources(crw_stub_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/installed_file_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_template_expansion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/directory_loop_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installation_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_loop_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/payload_prefetch_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dib_bitmap_win32.cpp)
endif()
