# A compiler cache (ccache) given as the launcher serves the units built with the tests' shared
# precompiled header only when it may take the header's macros and the time macros as they are
# and may use a header file newer than the compile it serves (the header is built in the same
# run): without these settings every such unit is counted "uncacheable" and compiled again. The
# settings are passed to each call, so every tree built with ccache has them, whatever the
# user's own ccache configuration says.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
