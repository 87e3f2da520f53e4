# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and friends).
# Programs are linked statically, so they run under Wine or on Windows without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VROK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VROK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VROK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VROK_MINGW_TRIPLE}-windres)

# Libraries come from the MinGW tree, or from VROK_MINGW_PREFIX where libraries built for this target
# (GoogleTest) are installed; never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VROK_MINGW_TRIPLE} ${VROK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the programs through Wine.
find_program(VROK_WINE NAMES wine wine64)
if(VROK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VROK_WINE})
endif()

# zlib from libz.a, not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)
