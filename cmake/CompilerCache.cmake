# A compiler cache (ccache) given as the launcher serves the units built with the tests' shared
# precompiled header only when it may take the header's macros and the time macros as they are
# and may use a header file newer than the compile it serves (the header is built in the same
# run): without these settings every such unit is counted "uncacheable" and compiled again. The
# settings are passed to each call, so every tree built with ccache has them, whatever the
# user's own ccache configuration says. ccache finds the precompiled header through the -include
# CMake gives and hashes its contents; it hashes every definition on the command line of such a
# unit as well, which is why no test unit's command line names its build tree
# (calvian_test_folders_source) and the header names the program's headers by their include path:
# a new tree at the same depth under the cache's base_dir is then served the same header and the
# same units.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
