# Cross-compiling the Windows console edition on Debian with mingw-w64.
#
# The posix thread variant of the compiler: only it has std::thread and
# std::mutex. Everything is linked statically, so the .exe imports nothing but
# Windows' own DLLs (no libstdc++, libgcc or winpthread DLL to ship).
#
# A cross-built GoogleTest is found by handing its install prefix in
# CMAKE_FIND_ROOT_PATH; this file adds the mingw-w64 root to that list
# instead of replacing it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the cross-built test programs under wine when it is installed
# (the caller provides the WINEPREFIX).
find_program(RULEHORROR_WINE wine)
if(RULEHORROR_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RULEHORROR_WINE})
endif()
