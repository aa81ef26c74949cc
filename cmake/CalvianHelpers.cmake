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

# Test programs are compiled in batches: a unit of the build includes a few of the program's
# source files, so that the headers they share are read, and the templates they share compiled,
# once a batch rather than once a file. Files that could change each other's meaning never share
# a batch: a batch ends before a file that names, at the top level of its text or of a header
# beside it that it includes, a name an earlier file of the batch names otherwise (a helper or
# table of the same name in an anonymous namespace would clash or, worse, overload; the same
# declaration `using a::b;` or the same header in two files is no clash; files that open different
# namespaces three deep, or one such and one not, clash). A file that defines or
# removes a macro, or uses a namespace at the top level, is compiled alone, as is one with
# options of its own (COMPILE_OPTIONS, COMPILE_DEFINITIONS, INCLUDE_DIRECTORIES,
# SKIP_PRECOMPILE_HEADERS set before the program is added) or named in the program's ALONE list.
# Files keep their order, so the tests run in the order they did. A batch includes its files by
# their path from the batch's own folder: its text is the same in every tree built at the same
# place in its source tree, and a compiler cache serves it to a new one. CALVIAN_TEST_BATCH is the
# most files in a batch; 1 compiles every file alone.
set(CALVIAN_TEST_BATCH 8 CACHE STRING "The most source files of a test program compiled as one unit")

# The names <path> gives at the top level of its text (lines that begin in the first column; the
# code is not indented inside namespaces), in `out`, each as "name|origin": the origin is empty
# for a name the file defines, "a::b" for a declaration `using a::b;`, and <origin> for the names
# of a header. "ALONE" when the file must be compiled alone. HEADER: <path> is a header (its guard
# is no reason to be alone).
function(calvian_top_level_names path out)
  cmake_parse_arguments(N "HEADER" "ORIGIN" "" ${ARGN})
  file(STRINGS ${path} lines REGEX "^[A-Za-z_#]")
  get_filename_component(folder ${path} DIRECTORY)
  set(names)
  foreach(line IN LISTS lines)
    set(name)
    if(NOT N_HEADER AND (line MATCHES "^#[ \t]*(define|undef|pragma)" OR
                         line MATCHES "^using[ \t]+namespace"))
      set(${out} ALONE PARENT_SCOPE)
      return()
    elseif(NOT N_HEADER AND line MATCHES "^#[ \t]*include[ \t]+\"([^\"]+\\.h)\"")
      # A header beside the file: its names are given by the file as well.
      set(header ${CMAKE_MATCH_1})
      if(EXISTS ${folder}/${header})
        calvian_top_level_names(${folder}/${header} header_names HEADER ORIGIN ${header})
        list(APPEND names ${header_names})
      endif()
    elseif(line MATCHES "^using[ \t]+([A-Za-z0-9_:]*::)?([A-Za-z_][A-Za-z0-9_]*)[ \t]*;")
      list(APPEND names "${CMAKE_MATCH_2}|${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    elseif(line MATCHES "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_:]*::[A-Za-z_][A-Za-z0-9_]*)")
      # A namespace nested in a folder's namespace hides a namespace of the same name further out
      # from the code of that folder in the files after it.
      list(APPEND names "namespace|${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(#|TEST|TYPED_TEST|INSTANTIATE_|REGISTER_|namespace|template|extern|static_assert|return)")
      continue()
    elseif(line MATCHES "^(enum[ \t]+class|enum[ \t]+struct|struct|class|union|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
      set(name ${CMAKE_MATCH_1})
    else()
      # A function or a variable: the last name before its parameters or its value.
      string(REGEX MATCH "^[^(={;[]*" head "${line}")
      if(head MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
        set(name ${CMAKE_MATCH_1})
      endif()
    endif()
    if(name)
      list(APPEND names "${name}|${N_ORIGIN}")
    endif()
  endforeach()
  if(NOT N_HEADER AND NOT names MATCHES "(^|;)namespace\\|")
    list(APPEND names "namespace|none")
  endif()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The batches of test program <name> made from <sources> (files in <alone> compiled alone); the
# program's sources (the batches and the files compiled alone) go to `out`.
function(calvian_test_batches name sources alone out)
  set(units)
  set(batch)
  set(batch_entries)
  set(batch_names)
  set(count 0)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches)
  # Closes the batch being filled: one file is compiled as it is, more as a batch.
  macro(close_batch)
    list(LENGTH batch size)
    if(size EQUAL 1)
      list(APPEND units ${batch})
    elseif(size GREATER 1)
      set(text "// Test sources compiled as one unit (written by CMake: calvian_test_batches).\n")
      foreach(path IN LISTS batch)
        file(RELATIVE_PATH relative ${folder} ${path})
        string(APPEND text "#include \"${relative}\"\n")
      endforeach()
      set(unit ${folder}/batch_${count}.cpp)
      math(EXPR count "${count} + 1")
      # Written only when its text changes, so that configuring again rebuilds nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
      list(APPEND units ${unit})
    endif()
    set(batch)
    set(batch_entries)
    set(batch_names)
  endmacro()
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(own FALSE)
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
        SKIP_PRECOMPILE_HEADERS SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    get_filename_component(file_name ${source} NAME)
    if(file_name IN_LIST alone OR CALVIAN_TEST_BATCH LESS_EQUAL 1)
      set(own TRUE)
    endif()
    if(NOT own AND path MATCHES "\\.cpp$" AND EXISTS ${path})
      calvian_top_level_names(${path} names)
      if(names STREQUAL "ALONE")
        set(own TRUE)
      endif()
    else()
      set(own TRUE)
    endif()
    if(own)
      close_batch()
      list(APPEND units ${source})
      continue()
    endif()
    # A name clashes with the same name in the batch unless both come from the same place.
    set(clash FALSE)
    set(plain)
    foreach(entry IN LISTS names)
      string(REGEX REPLACE "\\|.*" "" name "${entry}")
      list(APPEND plain ${name})
      if(name IN_LIST batch_names AND (entry MATCHES "\\|$" OR NOT entry IN_LIST batch_entries
                                       OR "${name}|" IN_LIST batch_entries))
        set(clash TRUE)
      endif()
    endforeach()
    list(LENGTH batch size)
    if(clash OR size GREATER_EQUAL CALVIAN_TEST_BATCH)
      close_batch()
    endif()
    list(APPEND batch ${path})
    list(APPEND batch_entries ${names})
    list(APPEND batch_names ${plain})
  endforeach()
  close_batch()
  # Batches of an earlier configuration that this one no longer makes.
  file(GLOB written ${folder}/batch_*.cpp)
  foreach(unit IN LISTS written)
    if(NOT unit IN_LIST units)
      file(REMOVE ${unit})
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# calvian_add_test(<name> SOURCES ... LIBS ... [EXCLUDE pattern] [ALONE file ...] [COST seconds]):
# one GoogleTest program registered with ctest, as one test or, for a long program, as parts that
# each run a share of its cases (GoogleTest's sharding): <name> alone, or <name>.1 ... <name>.N.
# EXCLUDE leaves the cases matching a GoogleTest pattern to tests the caller adds for them. ALONE
# names source files that are compiled alone, not in a batch (see calvian_test_batches). COST is
# about the seconds its longest part takes: ctest starts the costliest tests first, so that a tree
# that has not run its tests yet (a fresh clone; later ctest keeps the times it measured) does not
# end its run on one long test with the other cores idle.
function(calvian_add_test name)
  cmake_parse_arguments(T "" "EXCLUDE;COST" "SOURCES;LIBS;ALONE" ${ARGN})
  calvian_test_batches(${name} "${T_SOURCES}" "${T_ALONE}" units)
  add_executable(${name} ${units})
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
  set(cost)
  if(T_COST)
    set(cost COST ${T_COST})
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" ${cost})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR part "${index} + 1")
    add_test(NAME ${name}.${part} COMMAND ${name})
    set_tests_properties(${name}.${part} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${cost})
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
