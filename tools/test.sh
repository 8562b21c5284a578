#!/bin/bash
# The whole test suite from a fresh clone: installs what the machine lacks, builds the
# Linux launcher with warnings as errors and runs every test under ctest, then the
# reliability run (the suite under AddressSanitizer and UndefinedBehaviorSanitizer, bounded
# fuzzing, fault injection, hostile input), then the Windows build's tier under Wine.
#
#   tools/test.sh                        everything
#   RRZ_SKIP_RELIABILITY=1 tools/test.sh without the reliability run
#   RRZ_SKIP_WINE=1 tools/test.sh        without the Wine tier
#   RRZ_FUZZ_SECONDS=N tools/test.sh     fuzz each target N seconds (default 60)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RRZ_TEST_BUILD:-$root/build-test}
jobs=$(nproc)

# Every package of every stage first: the tests of ctest start Windows children too, and under
# CI (CI=true) a test that finds a package missing fails rather than skips.
"$root/tools/install-deps.sh" test windows

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRRZ_WERROR=ON
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)

if [[ -z ${RRZ_SKIP_RELIABILITY:-} ]]; then
    bash "$root/tools/reliability.sh"
fi

if [[ -z ${RRZ_SKIP_WINE:-} && -f $root/tests/wine/run.sh ]]; then
    bash "$root/tests/wine/run.sh" "$root/build-windows"
fi
