# What the two mingw-w64 toolchain files share (cmake/mingw-w64-i686.cmake for 32-bit Windows,
# cmake/mingw-w64-x86_64.cmake for 64-bit): each sets CMAKE_SYSTEM_PROCESSOR and
# QUINTOR_MINGW_TARGET (the compilers' prefix) and QUINTOR_WINE_NAMES (Wine's loaders to try, in
# order), then includes this file. The compilers are Debian's g++-mingw-w64-*-posix (the POSIX
# thread model, which std::thread needs). Everything is linked statically, so the executables
# need no DLL beside the system's. Programs built for the target run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), which the tests use.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QUINTOR_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUINTOR_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUINTOR_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUINTOR_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QUINTOR_WINE NAMES ${QUINTOR_WINE_NAMES} PATHS /usr/lib/wine)
if(QUINTOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUINTOR_WINE})
endif()

# Header-only libraries of the build machine, offered without the rest of its headers.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")
