#!/bin/bash
# The reliability run: the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a bounded time, the fault-injection and
# hostile-input suites in a plain build for their figures, and a summary of the figures that
# docs/reliability.md quotes. Exits non-zero on any finding: a failed test, a sanitizer
# report (of the launcher, a tool or any child program), or a fuzzer finding.
#
#   tools/reliability.sh [SECONDS]
#
#   SECONDS                 how long each fuzz target runs (default 60, or RRZ_FUZZ_SECONDS)
#   RRZ_RELIABILITY_BUILD   where the three builds go (default <project>/build-reliability)
#   RRZ_RELIABILITY_JOBS    parallel build and test jobs (default: processors, at most 8)
#   RRZ_SKIP_HEAVY=1        leave out the tests labelled heavy (100 MB files, many kills)
#
# Needs, besides what the ordinary build needs: clang and libclang-rt-14-dev (libFuzzer and
# the sanitizer run-times). The fault tests mount a small tmpfs in a private mount namespace
# where the system allows one (as root, or with unprivileged user namespaces); else that case
# is skipped with its reason.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${RRZ_FUZZ_SECONDS:-60}}
if [[ ! $seconds =~ ^[0-9]+$ || $seconds -eq 0 ]]; then
    echo "reliability: SECONDS must be a whole number above 0, not \"$seconds\"" >&2
    exit 2
fi
build=${RRZ_RELIABILITY_BUILD:-$root/build-reliability}
jobs=${RRZ_RELIABILITY_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8
findings=$build/findings
figures=$build/figures.txt
fuzz_targets=(profile registry wine_registry command_line windows_executable settings catalog)
heavy_filter=()
[[ -n ${RRZ_SKIP_HEAVY:-} ]] && heavy_filter=(-LE heavy)

for tool in clang clang++ cmake ninja ctest; do
    command -v "$tool" > /dev/null || { echo "reliability: $tool is missing" >&2; exit 2; }
done

rm -rf "$findings" "$figures"
mkdir -p "$findings"
failed=()

step() { printf '\n==== %s\n' "$*"; }

configure() { # DIR, then extra cmake arguments
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRRZ_WERROR=ON \
        -DRRZ_BUILD_BENCH=OFF "$@" > "$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
}

# ---- 1. The whole suite under the sanitizers -----------------------------------------------
step "sanitizer build (address, undefined) in $build/asan"
configure "$build/asan" -DRRZ_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build/asan" -j "$jobs"

step "whole test suite under the sanitizers"
# Every report goes to a file: a child's report would otherwise be lost, as the launcher never
# looks at its children's exit status.
export ASAN_OPTIONS="log_path=$findings/asan:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="log_path=$findings/ubsan:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"
# Left out: the package test (it builds and lints a .deb, nothing the sanitizers look at) and
# the one test that caps the address space, which the sanitizers' shadow memory can't live in.
asan_start=$SECONDS
if ! (cd "$build/asan" && ctest --output-on-failure -j "$jobs" --timeout 900 -LE package \
    -E 'ProfileFile.AFileTooLargeForMemoryReadsAsTheDefault' "${heavy_filter[@]}" |
    tee "$build/asan.ctest.log"); then
    failed+=("tests under the sanitizers")
fi
asan_seconds=$((SECONDS - asan_start))
asan_summary=$(grep -E 'tests passed' "$build/asan.ctest.log" | tail -1 || true)
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# ---- 2. The fuzz targets, SECONDS each --------------------------------------------------------
step "fuzz build (libFuzzer) in $build/fuzz"
configure "$build/fuzz" -DRRZ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build/fuzz" -j "$jobs" --target "${fuzz_targets[@]/%/_fuzzer}"

step "fuzzing each target for $seconds s"
declare -A fuzz_pid
for target in "${fuzz_targets[@]}"; do
    # New inputs go to the first directory, a work corpus that grows from run to run; the
    # project's seeds and regression cases are only read.
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus"
    ASAN_OPTIONS="detect_leaks=1" "$build/fuzz/tests/fuzz/targets/${target}_fuzzer" \
        "$corpus" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/fuzz-$target-" > "$build/fuzz-$target.log" 2>&1 &
    fuzz_pid[$target]=$!
done
for target in "${fuzz_targets[@]}"; do
    if ! wait "${fuzz_pid[$target]}"; then
        failed+=("fuzz target $target")
        grep -E -A12 'ERROR|invariant broken' "$build/fuzz-$target.log" | head -40 || true
    fi
done

# ---- 3. Fault and hostile suites in a plain build, for the figures ------------------------------
step "plain build in $build/plain"
configure "$build/plain"
cmake --build "$build/plain" -j "$jobs"

step "fault-injection and hostile-input suites, plain build"
if ! (cd "$build/plain" && RRZ_FIGURES=$figures ctest --output-on-failure -j "$jobs" \
    --timeout 900 -L 'faults|hostile' "${heavy_filter[@]}" | tee "$build/plain.ctest.log"); then
    failed+=("fault and hostile suites")
fi

# ---- Findings and figures ------------------------------------------------------------------------
reports=$(find "$findings" -type f | sort)
if [[ -n $reports ]]; then
    failed+=("sanitizer or fuzzer reports")
    for report in $reports; do
        echo "---- $report"
        head -40 "$report"
    done
fi

figure() { awk -F'\t' -v name="$1" '$1 == name { value = $2 } END { print value }' "$figures"; }
sum_figures() { awk -F'\t' -v name="$1" '$1 == name { total += $2 } END { print total + 0 }' "$figures"; }

step "figures"
echo "sanitizer suite: ${asan_summary:-no result} ($asan_seconds s)"
for target in "${fuzz_targets[@]}"; do
    log=$build/fuzz-$target.log
    runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
    added=$(awk '/^stat::new_units_added:/ { print $2 }' "$log")
    peak=$(awk '/^stat::peak_rss_mb:/ { print $2 }' "$log")
    echo "fuzz $target: ${runs:-?} executions in $seconds s, ${added:-?} new inputs, peak ${peak:-?} MB," \
        "corpus $(find "$build/fuzz-corpus/$target" -type f | wc -l) inputs"
done
if [[ -f $figures ]]; then
    for who in tool launcher; do
        [[ -n $(figure "kill_${who}_kills") ]] || continue
        echo "SIGKILL during writes of a $(($(figure kill_file_bytes) / 1048576)) MB file," \
            "by the $who: $(figure "kill_${who}_kills") kills, old kept $(figure "kill_${who}_old_kept")," \
            "new written $(figure "kill_${who}_new_written")," \
            "torn $(($(figure "kill_${who}_kills") - $(figure "kill_${who}_old_kept") - $(figure "kill_${who}_new_written")))," \
            "temporary files left $(figure "kill_${who}_temporary_files_left")," \
            "an unkilled run $(figure "kill_${who}_unkilled_ms") ms"
    done
    [[ -n $(figure grandchild_launcher_seconds) ]] &&
        echo "a grandchild left running: the launcher ended after" \
            "$(figure grandchild_launcher_seconds) s"
    [[ -n $(figure concurrent_launcher_rounds) ]] &&
        echo "two players' launchers at once: $(figure concurrent_launcher_rounds) rounds," \
            "$(sum_figures concurrent_child_starts) child starts"
    [[ -n $(figure refused_concurrent_starts) ]] &&
        echo "twenty starts of one player at once: $(figure refused_concurrent_starts) refused"
    echo "hostile inputs, each: time and peak memory of the launcher or tool (and its children):"
    grep '^hostile ' "$figures" | sort | sed 's/^hostile /  /; s/\t/: /'
    echo "hostile inputs tried: $(grep -c '^hostile ' "$figures")"
fi

if ((${#failed[@]})); then
    printf '\nreliability: FAILED: %s\n' "$(IFS=';'; echo "${failed[*]}")"
    exit 1
fi
printf '\nreliability: passed\n'
