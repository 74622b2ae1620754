# Cross-building Quintor for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix;
# see cmake/mingw-w64.cmake). 64-bit programs need only Wine's 64-bit half (Debian's wine64), so
# they run on machines that cannot run 32-bit programs at all. Wine's 64-bit loader comes first:
# Debian's `wine` takes the 32-bit loader whenever wine32 is installed, even where the kernel
# cannot run it, and keeps its 64-bit one in /usr/lib/wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUINTOR_MINGW_TARGET x86_64-w64-mingw32)
set(QUINTOR_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
