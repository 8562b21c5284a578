#!/bin/bash
# Builds the benchmarks in Release and runs all of them, printing the figures:
#   1. hand-over: the launcher against the baseline, N menu/game cycles a run, R runs of
#      each, interleaved (bench/handover), with the launcher's own time per hand-over; then
#      the same against the baseline that also makes the bare system calls of the
#      launcher's reads (the floor for a launcher that reads each file afresh once), with the
#      launcher's session log and without it, in turns (--log both: without, XDG_STATE_HOME
#      names a file, so the log can't be made); and with a settings file without a wrapper
#      against that floor (--settings);
#   2. start-up: program start to first child start, for the Linux launcher and the
#      baseline, without a display and (where Xvfb exists) with the backdrop on a private
#      X server, and on a dummy Xorg server with real screen modes (the display record);
#      for the Windows build under Wine, beside one Windows program started by
#      Wine alone; the size of rerazoz.exe (where MinGW-w64 and Wine exist);
#   3. hand-over through Wine: the launcher with Windows children (bench/windows_child.cpp,
#      cross-built) against the floor that starts Wine for the same children and does
#      nothing else, interleaved; then the Windows build's own hand-over, rerazoz.exe under
#      Wine against a Windows floor that starts the same children with CreateProcessA and
#      waits with WaitForSingleObject (bench/windows_floor.cpp), and against that floor
#      making the calls of the launcher's design too (--design-calls: the registry read, the
#      profile reads and writes and the changes of directory around every child, the
#      backdrop window with its messages answered), with the backdrop on the private X
#      server where there is one (where MinGW-w64 and Wine exist);
#   4. the profile engine against inih (Google Benchmark);
#   5. the launcher's own calls before a child starts, per kind of program file (Google
#      Benchmark);
#   6. the session log taking a flood of lines past its bound, and its bound alone (Google
#      Benchmark).
#
#   tools/bench.sh [build-dir]      default: build-bench/ under the project root
#
# Environment:
#   RRZ_BENCH_CYCLES  cycles a run (default 200)     RRZ_BENCH_RUNS  runs (default 7)
#   RRZ_BENCH_CPU     the CPU to pin the runs to (default: the one found idlest over half
#                     a second, as other work on the machine goes on); "none" leaves
#                     them to the scheduler
#   RRZ_BENCH_WINE=0  skips the Windows build and the hand-over through Wine
#   RRZ_BENCH_WINE_CYCLES, RRZ_BENCH_WINE_RUNS  the same for the hand-over through Wine
#                     (default 5 and 30: a start through Wine takes tens of ms, and
#                     short runs in turns keep the machine's drift off the ratio)
#   RRZ_BENCH_QUICK=1  short engine runs
#
# Needs (Debian 12): build-essential cmake ninja-build pkg-config libbenchmark-dev
# libinih-dev libx11-dev; xvfb for the display figures; g++-mingw-w64-i686, wine and
# wine32:i386 for the Windows figures.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
cycles=${RRZ_BENCH_CYCLES:-200}
runs=${RRZ_BENCH_RUNS:-7}

# The CPU that was idle longest over half a second: field 5 of a "cpuN" line of /proc/stat
# counts its idle time.
idlest_cpu() {
    local before after
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 0.5
    after=$(grep '^cpu[0-9]' /proc/stat)
    paste -d ' ' <(echo "$before") <(echo "$after") | awk '
        { n = NF / 2; idle = $(n + 5) - $5; if (cpu == "" || idle > best) { best = idle; cpu = substr($1, 4) } }
        END { print cpu }'
}
cpu=${RRZ_BENCH_CPU:-$(idlest_cpu)}

work=$(mktemp -d /tmp/rrz-bench-XXXXXX)
xvfb_pid='' wine_started=''
cleanup() {
    if [[ -n $wine_started ]]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

section() { printf '\n== %s\n' "$*"; }

pin=() cpu_option=()
if [[ $cpu != none ]]; then
    pin=(taskset -c "$cpu") cpu_option=(--cpu "$cpu")
fi

section "build (Release) in $build"
generator=()
command -v ninja >/dev/null && [[ ! -f $build/CMakeCache.txt ]] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DRRZ_BUILD_BENCH=ON >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --target rrz-handover rrz-startup-probe rrz-profile-bench \
    rrz-program-start-bench rrz-log-flood-bench \
    >"$work/build.log" || { tail -n 40 "$work/build.log"; exit 1; }
bench=$build/bench
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)," \
    "kernel $(uname -r), $(df -T "$work" | awk 'NR == 2 { print $2 }') under $work"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"

section "hand-over: launcher against baseline"
"$bench/rrz-handover" --cycles "$cycles" --runs "$runs" --work "$work/handover" \
    "${cpu_option[@]}"

section "hand-over: launcher with and without its log against the baseline with the bare system calls of the reads"
"$bench/rrz-handover" --cycles "$cycles" --runs "$runs" --work "$work/handover" \
    --bare-reads --own-time none --log both "${cpu_option[@]}"

# A player's settings file without a wrapper: the variables and overrides it adds to every
# child's environment are all the launcher does more at a hand-over.
printf '[Wine]\nDllOverrides=ddraw=n,b   ; a DirectDraw wrapper\n[Environment]\nDXVK_HUD=fps\nWINEDEBUG=-all\n' \
    >"$work/settings.ini"
section "hand-over: launcher with a settings file (no wrapper) against the baseline with the bare system calls of the reads"
"$bench/rrz-handover" --cycles "$cycles" --runs "$runs" --work "$work/handover" \
    --bare-reads --own-time none --settings "$work/settings.ini" "${cpu_option[@]}"

# The start-up figures run in the hand-over bench's install root: the bench child as
# "mymenu", which ends the loop at once when told there are no cycles.
layout=$work/handover
printf '[MenuSystem]\r\nCall_to=Exit\r\nRestart=NO\r\nEnds_in=OK\r\n' >"$layout/menu-system.ini"
probe() { # probe WATCHED-FILE COMMAND...: start-up, the menu-system file reset each run
    local watched=$1
    shift
    "${pin[@]}" "$bench/rrz-startup-probe" --watch "$watched" --runs "$runs" --pause 1000 \
        --restore "$layout/menu-system.ini" "$layout/root/DATA/VT_MENUSYSTEM.INI" -- "$@"
}
linux_startup() { # linux_startup LABEL: the launcher, then the baseline
    echo "$1"
    (cd "$layout/root" &&
        export RERAZOZ_REGISTRY=$layout/rerazoz.reg RRZ_BENCH_LOG=$layout/handover.log \
            XDG_STATE_HOME=$layout/state XDG_RUNTIME_DIR=$layout/runtime \
            RRZ_BENCH_PROFILE=$layout/root/DATA/VT_MENUSYSTEM.INI RRZ_BENCH_CYCLES=0 &&
        printf '  launcher: ' && probe "$layout/handover.log" "$build/rerazoz" &&
        printf '  baseline: ' && probe "$layout/handover.log" "$bench/rrz-bench-baseline" 0 \
            mymenu "gameProject.exe")
}

section "start-up: program start to first child start"
(unset DISPLAY && linux_startup "Linux, no display (no backdrop window):")
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    linux_startup "Linux, backdrop on Xvfb $DISPLAY:"
else
    echo "Linux with a display: skipped (no Xvfb)"
fi
# Real screen modes, so the record at start-up reads what a desktop has: several CRTCs
# (the dummy driver has sixteen) and a gamma ramp.
if [[ -x /usr/lib/xorg/Xorg && -f /usr/lib/xorg/modules/drivers/dummy_drv.so && $(id -u) -eq 0 ]]; then
    # shellcheck source=tests/x11/xorg_dummy.sh
    . "$root/tests/x11/xorg_dummy.sh"
    if start_xorg_dummy; then
        linux_startup "Linux, backdrop and display record on the dummy Xorg server $DISPLAY:"
        stop_xorg_dummy
    fi
else
    echo "Linux on the dummy Xorg server: skipped (needs root, xserver-xorg-core and xserver-xorg-video-dummy)"
fi

with_wine=''
if [[ ${RRZ_BENCH_WINE:-1} != 0 ]] && command -v i686-w64-mingw32-g++ >/dev/null &&
    command -v wine >/dev/null; then
    with_wine=1
fi

if [[ -n $with_wine ]]; then
    section "Windows build under Wine"
    bash "$root/tools/build-windows.sh" "$build/win32" >"$work/windows.log" 2>&1 ||
        { tail -n 30 "$work/windows.log"; exit 1; }
    exe=$build/win32/rerazoz.exe
    i686-w64-mingw32-strip -o "$work/rerazoz-stripped.exe" "$exe"
    echo "rerazoz.exe: $(stat -c %s "$exe") bytes as built," \
        "$(stat -c %s "$work/rerazoz-stripped.exe") stripped;" \
        "Linux rerazoz: $(stat -c %s "$build/rerazoz") bytes"
    export WINEPREFIX=$build/wine-prefix WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES='mscoree,mshtml='
    grep -qs '^#arch=win32' "$WINEPREFIX/system.reg" || wineboot -i >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    # A persistent server stays up between runs, as it does while a desktop session goes on.
    wineserver -p
    wine_started=1
    # The project's stand-in child as "mymenu.exe", marked as a GUI program as the game's
    # are; with no script it ends the loop. Its transcript's first line marks its start.
    i686-w64-mingw32-objcopy --subsystem windows \
        "$build/win32/tools/standin/rerazoz-standin.exe" "$layout/root/mymenu.exe"
    wine reg add 'HKLM\Software\Zadorive\Rerazoz' /v Target \
        /d "Z:${layout//\//\\}\\root" /f >/dev/null 2>&1
    export RERAZOZ_STANDIN_TRANSCRIPT="Z:${layout//\//\\}\\transcript.txt"
    : >"$layout/transcript.txt"
    printf 'under Wine %s%s:\n  rerazoz.exe: ' "$(wine --version)" "${DISPLAY:+, on display $DISPLAY}"
    (cd "$layout/root" && probe "$layout/transcript.txt" wine "$exe")
    printf '  mymenu.exe alone (one Windows program started by Wine): '
    (cd "$layout/root" && probe "$layout/transcript.txt" wine "$layout/root/mymenu.exe")
    # The hand-over bench keeps a server of its own for the prefix.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    wine_started=''
else
    section "Windows build under Wine: skipped (needs MinGW-w64 and Wine)"
fi

if [[ -n $with_wine ]]; then
    section "hand-over through Wine: launcher against the floor (wine CHILD.exe, nothing else)"
    if ! { cmake -S "$root" -B "$build/win32" -DRRZ_BUILD_BENCH=ON &&
        cmake --build "$build/win32" --target rrz-bench-windows-child rrz-bench-windows-floor; } \
        >>"$work/windows.log" 2>&1; then
        tail -n 30 "$work/windows.log"
        exit 1
    fi
    "$bench/rrz-handover" --wine "$build/win32/bench/rrz-bench-windows-child.exe" \
        --wine-prefix "$WINEPREFIX" --work "$work/wine-handover" \
        --cycles "${RRZ_BENCH_WINE_CYCLES:-5}" --runs "${RRZ_BENCH_WINE_RUNS:-30}" \
        "${cpu_option[@]}"

    display=()
    [[ -n ${DISPLAY:-} ]] && display=(--display)
    windows_handover() { # windows_handover [FLOOR-OPTION...]
        "$bench/rrz-handover" --wine "$build/win32/bench/rrz-bench-windows-child.exe" \
            --windows-build "$exe" --windows-floor "$build/win32/bench/rrz-bench-windows-floor.exe" \
            "$@" --wine-prefix "$WINEPREFIX" --work "$work/windows-handover" \
            --cycles "${RRZ_BENCH_WINE_CYCLES:-5}" --runs "${RRZ_BENCH_WINE_RUNS:-30}" \
            "${display[@]}" "${cpu_option[@]}"
    }
    section "hand-over of the Windows build under Wine: rerazoz.exe against the bare floor (CreateProcessA, WaitForSingleObject, nothing else)"
    windows_handover
    section "hand-over of the Windows build under Wine: rerazoz.exe against the floor with the design's calls (profile calls, changes of directory, backdrop window)"
    bash "$root/bench/windows_floor_calls_test.sh" "$exe" \
        "$build/win32/bench/rrz-bench-windows-floor.exe" "$build/win32/bench/rrz-bench-windows-child.exe"
    windows_handover --design-calls
else
    section "hand-over through Wine: skipped (needs MinGW-w64 and Wine)"
fi

section "profile engine against inih"
quick=()
[[ ${RRZ_BENCH_QUICK:-0} != 0 ]] && quick=(--benchmark_min_time=0.05)
"${pin[@]}" "$bench/rrz-profile-bench" "${quick[@]}" 2>&1 | grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG'

section "program start: the launcher's calls before a child starts"
"${pin[@]}" "$bench/rrz-program-start-bench" "${quick[@]}" 2>&1 | grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG'

section "session log: a flood of lines past its bound"
"${pin[@]}" "$bench/rrz-log-flood-bench" "${quick[@]}" 2>&1 | grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG'
