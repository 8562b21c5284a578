#!/bin/bash
# The Wine tier: the Windows build of the launcher, cross-built and run under Wine.
#
#   bash tests/wine/run.sh [build-dir]
#
# Run as root on a fresh Debian 12 machine, it first installs what it needs and is
# missing (`tools/install-deps.sh windows`: MinGW-w64, 32-bit and 64-bit Wine, Xvfb, xdotool,
# ImageMagick, the window managers, the dummy Xorg server, CMake, GoogleTest). It
# cross-builds into build-dir (default: build-windows/ under the project root), creates a
# private 32-bit Wine prefix there, starts a private X server for Wine, and runs:
#   1. checks of rerazoz.exe as a file (objdump, windres): PE32, Windows GUI subsystem,
#      system DLLs only, only functions Windows XP has (tests/wine/xp_imports.txt), OS and
#      subsystem versions at most 5.1, icon group APPICON, version resource, no execution
#      level;
#   2. the tests of the Windows platform layer, a GoogleTest program run by Wine;
#   3. start-up smoke sessions with the stand-in child in an install root, and the command
#      line that the game program receives (tests/wine/probes);
#   4. under the X server: the backdrop covers the screen, the alarm box waits; while a child
#      runs the launcher answers window messages: a broadcast with SendMessage returns at
#      once, close requests leave the backdrop and the wait, what a window uncovers is
#      painted black again (tests/wine/messages.sh);
#   5. the end-to-end session table against the Windows build (RRZ_E2E_TARGET=wine), the
#      forms of 64-bit Windows in a 64-bit prefix beside the 32-bit one. Its runner is a
#      native program: RRZ_HOST_BUILD names a native build directory to use,
#      else one is made in build-dir/host; then the same table played by the Linux launcher
#      on a Windows install in the prefix, with no configuration (RRZ_E2E_TARGET=prefix);
#   6. the Linux launcher with its standard streams closed and no display, a Windows menu
#      program through Wine in a new prefix: the session ends (tests/wine/closed_streams.sh);
#      and a Wine that can't run the program (its kernel32 turned off) told with Wine's own
#      line, a Wine that runs it not (tests/wine/wine_at_once.sh);
#   7. under real window managers (openbox, icewm, metacity), each on an X server of its
#      own: a Windows child's window stands in front of the backdrop, which covers the rest
#      of the screen (tests/wine/desktops.sh);
#   8. the profile engine compared with the real profile API, case by case (tests/profile_diff);
#   9. on an Xorg server with the dummy video driver (real screen modes), the screen mode and
#      gamma ramp that a Windows child changes are put back at the session's end, however the
#      child ends, and nothing is set when nothing changed: under the Windows build
#      (tests/wine/display.sh), and under the Linux launcher, also when it is told to end
#      (tests/wine/display_linux_launcher.sh);
#  10. the settings' Desktop: the Linux launcher's Windows children in a Wine desktop of their
#      own, the screen's mode untouched, the prefix's keys put back (wine_desktop_setting.sh).
# It ends with the line "wine: N passed, M failed" and exits non-zero when M > 0.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$project/build-windows}")

# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/wine/exe_checks.sh
source "$here/exe_checks.sh"
# shellcheck source=tests/wine/sessions.sh
source "$here/sessions.sh"
# shellcheck source=tests/wine/messages.sh
source "$here/messages.sh"
# shellcheck source=tests/wine/desktops.sh
source "$here/desktops.sh"
# shellcheck source=tests/wine/closed_streams.sh
source "$here/closed_streams.sh"
# shellcheck source=tests/wine/wine_at_once.sh
source "$here/wine_at_once.sh"
# shellcheck source=tests/wine/display.sh
source "$here/display.sh"

finish() {
    echo "wine: $RRZ_PASSED passed, $RRZ_FAILED failed"
    ((RRZ_FAILED == 0))
    exit
}

# show_failures LOG: the messages of the failed tests of a GoogleTest log, up to a page.
show_failures() {
    grep -E -A 12 '^[^[].*: Failure$' "$1" | head -n 200 | sed 's/^/     /'
}

# setup_failed WHAT LOG: one failure for a step the rest depends on, then the summary.
setup_failed() {
    fail "setup: $1"
    [[ -f $2 ]] && tail -n 30 "$2" | sed 's/^/     /'
    finish
}

# The tier's packages are the windows group of the one list (64-bit Wine among them, for the
# prefix where the 32-bit launcher reads the registry's 32-bit view; the native build of the
# session runner, with the Linux launcher beside it).
install_missing_packages() {
    "$project/tools/install-deps.sh" windows
}

# A private X server, so that Wine's windows never reach a real display. A white root
# window makes any part of the screen that the backdrop leaves uncovered stand out.
start_display() {
    local numbers=$RRZ_WORK/display
    : >"$numbers"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -wr 3>"$numbers" \
        >"$RRZ_WORK/xvfb.log" 2>&1 &
    RRZ_XVFB_PID=$!
    wait_for 30 test -s "$numbers" || return 1
    DISPLAY=":$(head -n 1 "$numbers")"
    export DISPLAY
}

# A 32-bit prefix of our own: HKLM\Software is then not redirected, and ~/.wine is never
# touched. A prefix from an earlier run is kept.
prepare_prefix() {
    export WINEPREFIX=$build/wine-prefix WINEARCH=win32 WINEDEBUG=-all
    # No installers for Mono and Gecko: nothing here needs them.
    export WINEDLLOVERRIDES='mscoree,mshtml='
    if ! grep -qs '^#arch=win32' "$WINEPREFIX/system.reg"; then
        rm -rf "$WINEPREFIX"
        wineboot -i || return 1
    fi
    wineserver -w
}

# A 64-bit prefix beside it, for the sessions of 64-bit Windows (a key under WOW6432Node);
# only the session table uses it, through RRZ_WINE_PREFIX64.
prepare_prefix64() {
    RRZ_WINE_PREFIX64=$build/wine-prefix64
    if ! grep -qs '^#arch=win64' "$RRZ_WINE_PREFIX64/system.reg"; then
        rm -rf "$RRZ_WINE_PREFIX64"
        WINEPREFIX=$RRZ_WINE_PREFIX64 WINEARCH=win64 wineboot -i || return 1
    fi
    WINEPREFIX=$RRZ_WINE_PREFIX64 wineserver -w
}

# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
    if [[ -n ${WINEPREFIX:-} ]]; then
        wineserver -k >/dev/null 2>&1
    fi
    if [[ -n ${RRZ_WINE_PREFIX64:-} ]]; then
        WINEPREFIX=$RRZ_WINE_PREFIX64 wineserver -k >/dev/null 2>&1
    fi
    if [[ -n ${RRZ_XVFB_PID:-} ]]; then
        kill "$RRZ_XVFB_PID" 2>/dev/null
    fi
    # The desktop checks' own window manager and X server, if they were cut short.
    stop_window_manager
    stop_xvfb
    stop_xorg_dummy
}

build_programs() {
    bash "$project/tools/build-windows.sh" "$build" >"$RRZ_WORK/build.log" 2>&1 ||
        setup_failed "cross build of the Windows programs" "$RRZ_WORK/build.log"
    RRZ_LAUNCHER_EXE=$build/rerazoz.exe
    local standin=$build/tools/standin/rerazoz-standin.exe
    # The game's programs are GUI programs; the stand-in, a console program, would get a
    # console window of its own in front of the backdrop. Marked as a GUI program it runs
    # unchanged without one.
    RRZ_CHILD_EXE=$RRZ_WORK/rerazoz-standin-gui.exe
    i686-w64-mingw32-objcopy --subsystem windows "$standin" "$RRZ_CHILD_EXE" ||
        setup_failed "stand-in child marked as GUI program" /dev/null
    # The probe that tells what command line a child receives, also a GUI program.
    RRZ_PROBE_EXE=$RRZ_WORK/command-line-probe.exe
    i686-w64-mingw32-g++ -static -O2 -mwindows -o "$RRZ_PROBE_EXE" \
        "$here/probes/command_line_probe.cpp" >"$RRZ_WORK/probe-build.log" 2>&1 ||
        setup_failed "cross build of the command-line probe" "$RRZ_WORK/probe-build.log"
}

run_layer_tests() {
    local tests=$build/win32-layer-tests log=$RRZ_WORK/win32-layer.log
    if ! {
        cmake -S "$here/win32_layer" -B "$tests" \
            -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-i686.cmake" \
            -DCMAKE_C_COMPILER=i686-w64-mingw32-gcc-posix \
            -DCMAKE_CXX_COMPILER=i686-w64-mingw32-g++-posix \
            -DCMAKE_BUILD_TYPE=Release -DRRZ_SOURCE_DIR="$project" -DRRZ_WINDOWS_BUILD="$build" &&
            cmake --build "$tests"
    } >"$log" 2>&1; then
        fail "win32 layer: build of the tests"
        tail -n 30 "$log" | sed 's/^/     /'
        return
    fi
    (cd "$RRZ_WORK" && timeout 600 wine "$tests/win32_layer_tests.exe") >"$log" 2>&1
    local status=$?
    tally_gtest "win32 layer" "$log"
    # A program that crashed or hung part of the way leaves tests that no line reports.
    if [[ $status -ne 0 ]] && ! tr -d '\r' <"$log" | grep -q '^\[  FAILED  \] [^ ]* ([0-9]* ms)$'; then
        fail "win32 layer: the test program ended with status $status"
    fi
    show_failures "$log"
}

run_session_table() {
    if [[ ! -f $project/tests/e2e/CMakeLists.txt ]]; then
        echo "     no session table in tests/e2e yet"
        return
    fi
    local host=${RRZ_HOST_BUILD:-$build/host} log=$RRZ_WORK/e2e.log
    if ! { cmake -S "$project" -B "$host" &&
        cmake --build "$host" --target e2e_tests profile_probe x11_test_tool rerazoz; } \
        >"$log" 2>&1; then
        fail "session table: native build of its runner"
        tail -n 30 "$log" | sed 's/^/     /'
        return
    fi
    (cd "$RRZ_WORK" && RRZ_E2E_TARGET=wine RRZ_WINE_LAUNCHER="$RRZ_LAUNCHER_EXE" \
        RRZ_WINE_CHILD="$RRZ_CHILD_EXE" RRZ_WINE_PREFIX64="${RRZ_WINE_PREFIX64:-}" \
        timeout 1800 "$host/tests/e2e/e2e_tests") >"$log" 2>&1
    tally_gtest "session table" "$log"
    show_failures "$log"
    X11_TEST_TOOL=$host/tests/x11/x11_test_tool
    RRZ_LINUX_LAUNCHER=$host/rerazoz
}

# The same session table, played by the Linux launcher on a Windows install in the tier's
# prefix: the Windows stand-in at C:\Games\Rerazoz under upper-case names without execute
# bits, the key from `wine reg`, no registry-editor file (tests/e2e/prefix_target.cpp).
run_prefix_session_table() {
    local host=${RRZ_HOST_BUILD:-$build/host} log=$RRZ_WORK/e2e-prefix.log
    if [[ ! -x $host/tests/e2e/e2e_tests ]]; then
        fail "prefix sessions: no session runner (see the session table's build)"
        return
    fi
    (cd "$RRZ_WORK" && RRZ_E2E_TARGET=prefix RRZ_WINE_CHILD="$RRZ_CHILD_EXE" \
        RRZ_WINE_PREFIX64="${RRZ_WINE_PREFIX64:-}" \
        timeout 1800 "$host/tests/e2e/e2e_tests") >"$log" 2>&1
    tally_gtest "prefix sessions" "$log"
    show_failures "$log"
    # The table keeps a server running for each prefix it plays in (`wineserver -p`), so that
    # its quick children start quickly; the checks after it wait for their own servers' end.
    wineserver -k >/dev/null 2>&1
    if [[ -n ${RRZ_WINE_PREFIX64:-} ]]; then
        WINEPREFIX=$RRZ_WINE_PREFIX64 wineserver -k >/dev/null 2>&1
    fi
}

# zip_holds_the_launcher: the Windows package builds and holds the launcher and its readme.
zip_holds_the_launcher() {
    (cd "$build" && cpack -G ZIP) >"$RRZ_WORK/zip.log" 2>&1 || return 1
    local zip
    zip=$(ls "$build"/rerazoz-*-win32.zip 2>/dev/null | head -n 1)
    [[ -n $zip ]] || return 1
    local listing
    listing=$(cmake -E tar tf "$zip")
    grep -q 'rerazoz\.exe$' <<<"$listing" && grep -q 'README\.txt$' <<<"$listing"
}

# The profile engine against the real profile API, case by case, in the tier's prefix.
run_profile_differential() {
    local log=$RRZ_WORK/profile-diff.log
    local probe=${RRZ_HOST_BUILD:-$build/host}/tests/profile_diff/profile_probe
    [[ -x $probe ]] || probe=
    if WINEPREFIX=$WINEPREFIX RRZ_PROFILE_PROBE=$probe \
        bash "$project/tests/profile_diff/run_diff.sh" \
        "$RRZ_WORK/profile-diff" >"$log" 2>&1; then
        pass "$(tail -n 1 "$log")"
    else
        fail "profile engine agrees with the Windows profile API"
        tail -n 40 "$log" | sed 's/^/     /'
    fi
}

# The desktop put back by the Linux launcher after Windows children, in the tier's prefix.
run_display_checks_linux_launcher() {
    local log=$RRZ_WORK/display-linux.log host=${RRZ_HOST_BUILD:-$build/host}
    local child=$RRZ_WORK/display-child.exe
    if ! i686-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -mwindows -static \
        -o "$child" "$here/display_child.cpp" >"$log" 2>&1; then
        fail "display, Linux launcher: the display child does not build"
        return
    fi
    if bash "$here/display_linux_launcher.sh" "$host/rerazoz" "$child" >>"$log" 2>&1; then
        pass "display, Linux launcher: the desktop is put back after Windows children"
    else
        fail "display, Linux launcher: the desktop is put back after Windows children"
        tail -n 20 "$log" | sed 's/^/     /'
    fi
    grep '^ROW' "$log" | sed 's/^/     /'
}

# The settings' Desktop under the Linux launcher: a Wine desktop in the tier's prefix.
run_wine_desktop_setting() {
    local log=$RRZ_WORK/wine-desktop.log host=${RRZ_HOST_BUILD:-$build/host}
    if bash "$here/wine_desktop_setting.sh" "$host/rerazoz" >"$log" 2>&1; then
        pass "settings: the game's programs in a Wine desktop of their own, the screen untouched"
    else
        fail "settings: the game's programs in a Wine desktop of their own, the screen untouched"
        tail -n 20 "$log" | sed 's/^/     /'
    fi
    grep '^ROW' "$log" | sed 's/^/     /'
}

main() {
    mkdir -p "$build"
    RRZ_WORK=$build/wine-work
    rm -rf "$RRZ_WORK"
    mkdir -p "$RRZ_WORK"
    trap cleanup EXIT

    install_missing_packages || setup_failed "packages" /dev/null
    build_programs
    run_exe_checks "$RRZ_LAUNCHER_EXE" "$RRZ_WORK"
    check "exe: rerazoz-profile.exe and the stand-in child stay console programs" \
        is_console_program "$build/tools/rerazoz-profile/rerazoz-profile.exe" \
        "$build/tools/standin/rerazoz-standin.exe"
    check "zip: cpack -G ZIP builds a package with rerazoz.exe and README.txt" \
        zip_holds_the_launcher
    start_display || setup_failed "private X server" "$RRZ_WORK/xvfb.log"
    prepare_prefix >"$RRZ_WORK/wineboot.log" 2>&1 ||
        setup_failed "32-bit Wine prefix" "$RRZ_WORK/wineboot.log"
    prepare_prefix64 >"$RRZ_WORK/wineboot64.log" 2>&1 ||
        setup_failed "64-bit Wine prefix" "$RRZ_WORK/wineboot64.log"
    run_layer_tests
    run_session_checks
    run_message_checks
    run_session_table
    run_prefix_session_table
    run_closed_stream_checks
    run_wine_at_once_checks
    run_desktop_checks
    run_profile_differential
    run_display_checks
    run_display_checks_linux_launcher
    run_wine_desktop_setting
    finish
}

main
