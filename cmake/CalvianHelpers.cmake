# Adds <root>/<folder> for every listed folder that has a CMakeLists.txt.
function(calvian_add_folders root)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${root}/${folder}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${root}/${folder}
                       ${CMAKE_BINARY_DIR}/${root}/${folder})
    endif()
  endforeach()
endfunction()

# calvian_add_test(<name> SOURCES ... LIBS ...): one GoogleTest program registered with ctest.
function(calvian_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} calvian_test_support GTest::gtest
                                        GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test code is compiled for a short build rather than speed: the code under test keeps the
  # project's optimisation in its libraries. GoogleTest and the standard headers every test
  # includes are compiled once per program.
  # At -O1 GCC 12 warns falsely inside its own string and Eigen's storage headers.
  target_compile_options(${name} PRIVATE -O1
    "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-maybe-uninitialized;-Wno-stringop-overflow>")
  target_precompile_headers(${name} PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <filesystem> <functional> <map> <memory> <string>
    <vector>)
  target_compile_definitions(${name} PRIVATE
    CALVIAN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    CALVIAN_SHARE="${CALVIAN_SHARE_DIR}"
    CALVIAN_BIN="${CMAKE_BINARY_DIR}/bin")
  # Many tests start the program as its user does, which needs every helper and the data files
  # in place: building one test program alone builds them too.
  foreach(part calvian_helpers calvian_data)
    if(TARGET ${part})
      add_dependencies(${name} ${part})
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# calvian_add_bench(<name> SOURCES ... LIBS ...): one Google Benchmark program in build/bench.
# OFFSCREEN_QT: the benchmarks paint or measure text, so their main starts a Qt GUI application.
function(calvian_add_bench name)
  cmake_parse_arguments(B "OFFSCREEN_QT" "" "SOURCES;LIBS" ${ARGN})
  if(B_OFFSCREEN_QT)
    list(APPEND B_SOURCES ${CMAKE_SOURCE_DIR}/bench/offscreen_qt_main.cpp)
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
