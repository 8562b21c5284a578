# Toolchain for the Windows program: MinGW-w64 cross compiler for 32-bit x86.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
#
# tools/build-windows.sh wraps that command.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(RRZ_MINGW_TARGET i686-w64-mingw32)

# The win32 thread model is enough (the launcher has one thread); the plain names are the
# distribution's chosen variant, used when the suffixed ones are absent.
find_program(CMAKE_C_COMPILER NAMES ${RRZ_MINGW_TARGET}-gcc-win32 ${RRZ_MINGW_TARGET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${RRZ_MINGW_TARGET}-g++-win32 ${RRZ_MINGW_TARGET}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${RRZ_MINGW_TARGET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${RRZ_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program must start on a clean Windows: libgcc, libstdc++ and winpthread are linked
# in, so that only system DLLs (KERNEL32, USER32, GDI32, ADVAPI32, msvcrt) are imported.
#
# No manifest is embedded: GCC links a default manifest object only where the toolchain
# ships one (default-manifest.o; Debian's does not), and such a manifest would request an
# execution level. Without a manifest, Windows virtualises the launcher's writes into a
# protected install directory just as it does for the game's own programs. The Wine tier
# checks the finished .exe for this.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release programs carry no symbol table: half of rerazoz.exe would be the runtime's.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
