# Cross-building Quintor for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686-posix;
# see cmake/mingw-w64.cmake). 32-bit programs need Wine's 32-bit half (Debian's wine32:i386) and a
# machine that runs 32-bit programs; Debian's `wine` then takes the 32-bit loader.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUINTOR_MINGW_TARGET i686-w64-mingw32)
set(QUINTOR_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
