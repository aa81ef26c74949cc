# The CGAL the triangulation is built with (header-only, CGAL 5 or newer). The triangulation's
# files (src/platform/numeric/triangulation_cgal.h) rely on internals of the CGAL versions listed
# in CALVIAN_CGAL_KNOWN: where its records are kept, how its record containers lay out and clear
# their blocks. With any other version they are built with CGAL's plain types (its own allocator,
# faces and spatial sort), made whole on one core, and configuring warns of the oracle run that
# tells whether the newer CGAL's triangles are still those the program expects. Only a version
# known not to build stops the configuration. CALVIAN_CGAL_PLAIN=ON builds the plain types with a
# known version too, to check them.
set(CALVIAN_CGAL_KNOWN 5.5)
option(CALVIAN_CGAL_PLAIN "Build the triangulation with CGAL's plain types" OFF)

find_path(CALVIAN_CGAL_INCLUDE_DIR CGAL/version.h REQUIRED)
file(STRINGS ${CALVIAN_CGAL_INCLUDE_DIR}/CGAL/version.h calvian_cgal_line
     REGEX "^#define CGAL_VERSION_NR ")
# 1MMmmpXXXX: major, minor, patch.
string(REGEX MATCH "1([0-9][0-9])([0-9][0-9])([0-9])" calvian_cgal_nr "${calvian_cgal_line}")
if(NOT calvian_cgal_nr)
  message(FATAL_ERROR "Cannot read the CGAL version in ${CALVIAN_CGAL_INCLUDE_DIR}/CGAL/version.h")
endif()
math(EXPR calvian_cgal_major "${CMAKE_MATCH_1}")
math(EXPR calvian_cgal_minor "${CMAKE_MATCH_2}")
set(CALVIAN_CGAL_VERSION "${calvian_cgal_major}.${calvian_cgal_minor}.${CMAKE_MATCH_3}")

if(calvian_cgal_major LESS 5)
  message(FATAL_ERROR "CGAL ${CALVIAN_CGAL_VERSION} is too old: the triangulation needs the "
                      "header-only CGAL 5 or newer")
endif()
if(NOT "${calvian_cgal_major}.${calvian_cgal_minor}" IN_LIST CALVIAN_CGAL_KNOWN)
  set(CALVIAN_CGAL_PLAIN ON)
  message(WARNING
    "CGAL ${CALVIAN_CGAL_VERSION} has not been checked with the triangulation (checked: "
    "${CALVIAN_CGAL_KNOWN}). It is built with CGAL's plain types and made whole on one core. "
    "To build it with the triangulation's own records and strips, add the version to "
    "CALVIAN_CGAL_KNOWN in cmake/CalvianCgal.cmake, configure again, build "
    "triangulation_oracle_run and platform_numeric_tests, and run "
    "'bench/triangulation_oracle_run 20000' and "
    "'tests/platform_numeric_tests --gtest_filter=Triangulation*' in the build folder: keep the "
    "version there only if both pass (the triangles CGAL's Delaunay triangles, in the order the "
    "program expects).")
endif()

# The definition the triangulation's files read.
function(calvian_use_cgal target)
  if(CALVIAN_CGAL_PLAIN)
    target_compile_definitions(${target} PRIVATE CALVIAN_CGAL_PLAIN=1)
  endif()
endfunction()
