# String set save/load timing (native build only; a benchmark, never a test).
# Included from bench/CMakeLists.txt; paths are relative to bench/.
add_executable(crw_string_set_bench ${CMAKE_CURRENT_LIST_DIR}/string_set_bench.cpp)
target_link_libraries(crw_string_set_bench PRIVATE crw_strings)
