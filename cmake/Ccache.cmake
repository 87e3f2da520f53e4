# Rebuilds of the same sources come from ccache's folder (~/.cache/ccache), shared by every clone and every tree
# (presets, Windows, fuzz, release): paths are hashed relative to the clone. A launcher given on the command line stands.
option(VROK_CCACHE "Compile through ccache when it is installed" ON)
find_program(VROK_CCACHE_PROGRAM ccache)
if(VROK_CCACHE AND VROK_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
                                    ${VROK_CCACHE_PROGRAM})
endif()
