#!/bin/bash
# Cross-builds the Windows programs with MinGW-w64 (i686): rerazoz.exe (the launcher, a GUI
# program), rerazoz-profile.exe (the profile tool) and rerazoz-standin.exe (the stand-in
# child), each importing nothing but system DLLs.
#
#   tools/build-windows.sh [build-dir]
#
# The build directory defaults to build-windows/ under the project root. Set
# RRZ_BUILD_TYPE to change the CMake build type (default Release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-windows}
build_type=${RRZ_BUILD_TYPE:-Release}

generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
# A build directory configured earlier keeps its generator.
if [[ -f $build/CMakeCache.txt ]]; then
    generator=()
fi

cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type"
cmake --build "$build" --target rerazoz rerazoz-profile rerazoz-standin

for program in rerazoz rerazoz-profile rerazoz-standin; do
    find "$build" -name "$program.exe" -not -path '*/CMakeFiles/*' -print
done
