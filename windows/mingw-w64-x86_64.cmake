# Cross-building for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64):
#   cmake -S . -B build/windows/build -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64-x86_64.cmake \
#         -DPLOMAT_FREEGLUT_PREFIX=<where a Windows freeglut is installed>
# scripts/windowsPackage.sh does all of it, freeglut included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTriple}-gcc)
set(CMAKE_CXX_COMPILER ${mingwTriple}-g++)
set(CMAKE_RC_COMPILER ${mingwTriple}-windres)

# Libraries and headers come from the MinGW-w64 tree and the Windows
# freeglut, never from the host; programs (compilers, tools) from the host.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOMAT_FREEGLUT_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})
if(PLOMAT_FREEGLUT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PLOMAT_FREEGLUT_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would report the host's glut.pc: let it see Windows' .pc files only.
set(windowsPkgConfig /usr/${mingwTriple}/lib/pkgconfig)
if(PLOMAT_FREEGLUT_PREFIX)
  list(PREPEND windowsPkgConfig ${PLOMAT_FREEGLUT_PREFIX}/lib/pkgconfig)
endif()
string(REPLACE ";" ":" windowsPkgConfig "${windowsPkgConfig}")
set(ENV{PKG_CONFIG_LIBDIR} "${windowsPkgConfig}")
set(ENV{PKG_CONFIG_PATH} "")
