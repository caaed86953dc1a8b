# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, so that
# std::thread and <mutex> work). Libraries come from /usr/x86_64-w64-mingw32 and from
# the prefixes given in CMAKE_FIND_ROOT_PATH (scripts/test-windows passes its own).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VENDRILO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VENDRILO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VENDRILO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VENDRILO_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VENDRILO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no MinGW runtime DLLs to ship or to find under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
