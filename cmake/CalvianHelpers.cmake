# Adds <root>/<folder> for every listed folder that has a CMakeLists.txt.
function(calvian_add_folders root)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${root}/${folder}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${root}/${folder}
                       ${CMAKE_BINARY_DIR}/${root}/${folder})
    endif()
  endforeach()
endfunction()

# How test code is compiled. Test code is compiled for a short build rather than speed: the code
# under test keeps the project's optimisation in its libraries. Every test program is compiled
# position-independent, as those that link Qt must be, so that all of them compile alike and
# share one precompiled header.
# At -O1 GCC 12 warns falsely inside its own string and Eigen's storage headers.
set(CALVIAN_TEST_COMPILE_OPTIONS -O1 -fPIC
  "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-maybe-uninitialized;-Wno-stringop-overflow>")

# The precompiled header of every test program, built once: GoogleTest, the standard headers the
# tests include most and the few headers of the program nearly every test uses.
function(calvian_test_precompiled_header)
  if(TARGET calvian_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/tests/calvian_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header of the test programs is built with this file.\n")
  endif()
  add_library(calvian_test_pch OBJECT ${source})
  target_link_libraries(calvian_test_pch PRIVATE calvian_graphics calvian_value GTest::gtest)
  target_include_directories(calvian_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(calvian_test_pch PRIVATE ${CALVIAN_TEST_COMPILE_OPTIONS})
  # The program's headers by the names the include path finds them by, not by the tree's path, so
  # that the header's text is the same in every tree and a compiler cache serves it (and then the
  # units that use it) to a new one.
  target_precompile_headers(calvian_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <random> <set> <sstream> <string> <vector>
    [["platform/value/error.h"]] [["platform/value/value.h"]]
    [["platform/graphics/object_api.h"]] [["platform/graphics/find_objects.h"]]
    [["test_folders.h"]])
endfunction()

# The source of the build tree's folders the tests use (tests/support/test_folders.h), written to
# the tree; its path goes to `out`. Only this unit names the tree: a compiler cache hashes every
# definition on the command line of a unit built with a precompiled header, even one the unit
# never reads, so definitions naming the tree kept every test unit of a new tree from being
# served.
function(calvian_test_folders_source out)
  set(source ${CMAKE_BINARY_DIR}/tests/test_folders.cpp)
  set(fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures)
  set(bin ${CMAKE_BINARY_DIR}/bin)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT [[
#include "test_folders.h"

namespace calvian::test_tree {

const char* fixtures() { return "@fixtures@"; }
const char* share() { return "@CALVIAN_SHARE_DIR@"; }
const char* bin() { return "@bin@"; }

}  // namespace calvian::test_tree
]])
  set(${out} ${source} PARENT_SCOPE)
endfunction()

# How many ctest tests a test program is split into, so that `ctest -j` spreads a long program
# over the cores: about one part per five source files, at most eight. CALVIAN_TEST_SHARDS_<name>
# sets it for one program.
function(calvian_test_shards name sources out)
  if(DEFINED CALVIAN_TEST_SHARDS_${name})
    set(${out} ${CALVIAN_TEST_SHARDS_${name}} PARENT_SCOPE)
    return()
  endif()
  list(LENGTH sources count)
  math(EXPR shards "(${count} + 2) / 5")
  if(shards LESS 1)
    set(shards 1)
  elseif(shards GREATER 8)
    set(shards 8)
  endif()
  set(${out} ${shards} PARENT_SCOPE)
endfunction()

# calvian_add_test(<name> SOURCES ... LIBS ... [EXCLUDE pattern]): one GoogleTest program
# registered with ctest, as one test or, for a long program, as parts that each run a share of its
# cases (GoogleTest's sharding): <name> alone, or <name>.1 ... <name>.N. EXCLUDE leaves the cases
# matching a GoogleTest pattern to tests the caller adds for them.
function(calvian_add_test name)
  cmake_parse_arguments(T "" "EXCLUDE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} calvian_test_support GTest::gtest
                                        GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${CALVIAN_TEST_COMPILE_OPTIONS})
  calvian_test_precompiled_header()
  target_precompile_headers(${name} REUSE_FROM calvian_test_pch)
  # The same text in every tree (see calvian_test_folders_source).
  target_compile_definitions(${name} PRIVATE
    "CALVIAN_FIXTURES=::calvian::test_tree::fixtures()"
    "CALVIAN_SHARE=::calvian::test_tree::share()"
    "CALVIAN_BIN=::calvian::test_tree::bin()")
  # Many tests start the program as its user does, which needs every helper and the data files
  # in place: building one test program alone builds them too.
  foreach(part calvian_helpers calvian_data)
    if(TARGET ${part})
      add_dependencies(${name} ${part})
    endif()
  endforeach()
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(T_EXCLUDE)
    list(APPEND environment "GTEST_FILTER=-${T_EXCLUDE}")
  endif()
  calvian_test_shards(${name} "${T_SOURCES}" shards)
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR part "${index} + 1")
    add_test(NAME ${name}.${part} COMMAND ${name})
    set_tests_properties(${name}.${part} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# calvian_add_bench(<name> SOURCES ... LIBS ...): one Google Benchmark program in build/bench.
# OFFSCREEN_QT: the benchmarks paint or measure text, so their main starts a Qt GUI application.
function(calvian_add_bench name)
  cmake_parse_arguments(B "OFFSCREEN_QT" "" "SOURCES;LIBS" ${ARGN})
  if(B_OFFSCREEN_QT)
    # Their main is compiled once for all of them.
    if(NOT TARGET calvian_bench_offscreen_main)
      add_library(calvian_bench_offscreen_main OBJECT ${CMAKE_SOURCE_DIR}/bench/offscreen_qt_main.cpp)
      target_link_libraries(calvian_bench_offscreen_main PRIVATE calvian_render calvian_test_support
                                                                 benchmark::benchmark)
    endif()
    list(APPEND B_SOURCES $<TARGET_OBJECTS:calvian_bench_offscreen_main>)
    list(APPEND B_LIBS calvian_render)
    # Timed with the program's own allocator.
    if(TARGET calvian_program_allocator)
      list(APPEND B_LIBS calvian_program_allocator)
    endif()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} calvian_test_support benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
