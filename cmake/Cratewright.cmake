# Helpers shared by every folder's CMakeLists.

set(CRW_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CRW_HARNESS_DIR ${CMAKE_BINARY_DIR}/harness)

# Test framework: the system GoogleTest natively; built from its sources for
# the Windows test programs.
if(CRW_BUILD STREQUAL "native")
  find_package(GTest REQUIRED)
  set(CRW_GTEST_LIBS GTest::gtest GTest::gtest_main)
elseif(CRW_BUILD STREQUAL "win64")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(CRW_GTEST_LIBS gtest gtest_main)
endif()

# A Windows program of the project: statically linked, stripped.
function(crw_windows_program target)
  cmake_parse_arguments(ARG "GUI;CONSOLE" "" "" ${ARGN})
  target_link_options(${target} PRIVATE -static -s)
  if(ARG_GUI)
    target_link_options(${target} PRIVATE -mwindows)
  endif()
endfunction()

# A test program. LABEL is unit (native), wine or e2e (win64 under Wine).
# Wine tests run through the emulator wrapper and need the harness fixture.
function(crw_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${CRW_GTEST_LIBS})
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_harness
      ENVIRONMENT "CRW_HARNESS_DIR=${CRW_HARNESS_DIR};CRW_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  endif()
endfunction()

# A fuzz target: libFuzzer program <name>_fuzz in the fuzz build, corpus
# replay test <name>_replay (label unit) in the native build, and the same
# replay under the sanitizers (label sanitized) in the fuzz build. The corpus
# is fuzz/corpus/<name>/.
function(crw_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(CRW_FUZZ)
    add_executable(${name}_fuzz ${ARG_SOURCES})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBS})
    # The corpus replayed once under AddressSanitizer and
    # UndefinedBehaviorSanitizer: any report fails the test.
    add_test(NAME ${name}_sanitized_replay
      COMMAND ${name}_fuzz -runs=0 -rss_limit_mb=2048 -malloc_limit_mb=2048
              ${CRW_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(${name}_sanitized_replay PROPERTIES LABELS sanitized TIMEOUT 300
      ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  else()
    add_executable(${name}_replay ${ARG_SOURCES} ${CRW_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${CRW_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(${name}_replay PROPERTIES LABELS unit TIMEOUT 300)
  endif()
endfunction()
