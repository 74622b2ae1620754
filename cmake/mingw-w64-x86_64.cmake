# Cross-building Quintor for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686-posix:
# the POSIX thread model, which std::thread needs). Everything is linked statically, so the
# executables need no DLL beside the system's. Programs built for the target run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), which the tests use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QUINTOR_WINE wine)
if(QUINTOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUINTOR_WINE})
endif()

# Header-only libraries of the build machine, offered without the rest of its headers.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")
