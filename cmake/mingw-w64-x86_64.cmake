# Cross-building Quintor for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix:
# the POSIX thread model, which std::thread needs). Everything is linked statically, so the
# executables need no DLL beside the system's. Programs built for the target run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), which the tests use; 64-bit programs need only Wine's 64-bit
# half (Debian's wine64), so they run on machines that cannot run 32-bit programs at all.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine's 64-bit loader first: Debian's `wine` takes the 32-bit loader whenever wine32 is
# installed, even where the kernel cannot run it, and keeps its 64-bit one in /usr/lib/wine.
find_program(QUINTOR_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(QUINTOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUINTOR_WINE})
endif()

# Header-only libraries of the build machine, offered without the rest of its headers.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")
