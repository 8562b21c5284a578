#!/bin/bash
# A Wine prefix's first start, as a new player meets it, under a real window manager on a
# private Xvfb: an install whose menu program is a Windows program, and no Wine prefix yet.
#  1. With the real Wine, in a fresh HOME: the launcher's notice is up within 3 s, above the
#     backdrop; Wine's own dialog ("configuration is being updated") stands above the backdrop
#     and is seen; then the notice goes, and the menu's window is seen; the log says how long
#     the prefix took.
#  2. With a stand-in Wine whose wineboot never ends, and the bound shortened to 3 s for the
#     test: the notice, then the box that says Wine could not be prepared, with Wine's last lines
#     in the log; the session goes on without the menu and ends with status 0.
#  3. The same stand-in, with the launcher told to end (SIGTERM) while the notice is up: the
#     signal reaches wineboot, and the launcher ends by it (status 143).
# Case 1 is left out, with a note, where Wine or MinGW-w64 is missing (failed under CI).
#  Under openbox, the same in German, with the launcher installed from BUILD_DIR as a player
#  installs it.
# Usage: first_start.sh WM LAUNCHER X11_TEST_TOOL SCREENSHOT_DIR BUILD_DIR
# Skipped (77) where WM, Xvfb or an X tool is not installed.
set -u
here=${0%/*}
. "$here/xvfb.sh"
. "$here/launcher_run.sh"
. "$here/desktop_checks.sh"
. "$here/../support/languages.sh"

WM=$1
LAUNCHER=$2
X11_TEST_TOOL=$3
SHOTS=$4
BUILD_DIR=$5
program=$(window_manager_program "$WM")
[ -n "$program" ] || { echo "unknown window manager $WM (one of: $DESKTOP_WINDOW_MANAGERS)"; exit 2; }
require_programs Xvfb xprop xwininfo xdotool import convert "$program"

# No Wine prefix or Wine program named, and no overrides: as a new player's desktop has it.
unset WINEPREFIX RERAZOZ_WINE WINEDLLOVERRIDES WINEDEBUG

BACKDROP="Rerazoz Version 0.9"
NOTICE="Rerazoz: preparing Wine"
WINE_DIALOG="Wine"
NOT_PREPARED="Rerazoz: Wine could not be prepared"
WORK=$(mktemp -d)
LOG=$WORK/home/.local/state/rerazoz/session.log
LAUNCHER_PID=

cleanup() {
    stop_launcher
    [ -d "$WORK/home/.wine" ] && WINEPREFIX=$WORK/home/.wine wineserver -k >/dev/null 2>&1
    if [ -s "$WORK/standin/wineboot.pid" ]; then
        kill "$(cat "$WORK/standin/wineboot.pid")" 2>/dev/null
    fi
    stop_window_manager
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

# A Windows install under $WORK/CASE: DATA with the graphics settings file, the menu program
# MENU as MYMENU.EXE, and the registry file naming it. Prints the root.
windows_install() {
    local root=$WORK/$1/Rerazoz
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    cp "$2" "$root/MYMENU.EXE"
    write_registry_file "$root" key
    echo "$root"
}

# start_session ROOT [VARIABLE=VALUE...]: the launcher as the player's menu entry starts it, with
# a home of the test's own and no Wine prefix named.
start_session() {
    local root=$1
    shift
    rm -rf "$WORK/home/.local/state"
    start_launcher "$root" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_STATE_HOME="$WORK/home/.local/state" RERAZOZ_TRACE=1 "$@"
    STARTED=$(date +%s%N)
}

# seconds_since_start: since start_session, to a tenth.
seconds_since_start() {
    local tenths=$((($(date +%s%N) - STARTED) / 100000000))
    echo "$((tenths / 10)).$((tenths % 10))"
}

notice_up_within_3_s() {
    wait_until 30 window_is_mapped "$NOTICE" ||
        fail "$WM, $1: no notice \"$NOTICE\" within 3 s; standard error: $(cat "$WORK/stderr")"
    echo "   $1: the notice is up after $(seconds_since_start) s"
    wait_until 30 child_stands_above "$NOTICE" "$BACKDROP" ||
        fail "$WM, $1: the notice is behind the backdrop"
}

# seen TITLE SHOT: the window shows in the screenshot: most of its area is not black.
seen() {
    local geometry w h
    geometry=$(window_geometry "$1") || return 1
    read -r _ _ w h <<<"$geometry"
    (($(pixels_other_than 000000 "$2" "$geometry") > w * h / 2))
}

mkdir -p "$SHOTS" "$WORK/home" "$WORK/standin"
start_xvfb || fail "no Xvfb server came up"
start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
    fail "$WM did not come up: $(tail -n 5 "$WORK/wm.log")"

echo "--- the first start with Wine"
if programs_for_part "the first start with Wine under $WM" wine wineserver i686-w64-mingw32-g++; then
    i686-w64-mingw32-g++ -std=c++20 -O2 -mwindows -static -o "$WORK/window_child.exe" \
        "$here/../wine/window_child.cpp" || fail "the Windows window child does not build"
    root=$(windows_install wine "$WORK/window_child.exe")
    mkdir -p "$WORK/ctl"
    start_session "$root" RRZ_WINDOW_CHILD_DIR="Z:${WORK//\//\\}\\ctl"
    notice_up_within_3_s wine
    wait_until 300 window_is_mapped "$WINE_DIALOG" ||
        fail "$WM: Wine's dialog did not come; standard error: $(cat "$WORK/stderr")"
    wait_until 50 child_stands_above "$WINE_DIALOG" "$BACKDROP" ||
        fail "$WM: Wine's dialog is under the backdrop: $("$X11_TEST_TOOL" stacking | tr '\n' ',')"
    sleep 0.5 # drawn
    shot=$SHOTS/$WM-first-start-wine.png
    import -window root "$shot" || fail "no screenshot"
    seen "$WINE_DIALOG" "$shot" || fail "$WM: Wine's dialog is not seen ($shot)"
    seen "$NOTICE" "$shot" || fail "$WM: the notice is not seen ($shot)"
    wait_until 1200 exists "$WORK/ctl/window.ready" ||
        fail "$WM: the menu's window did not open; standard error: $(cat "$WORK/stderr")"
    echo "   wine: the menu's window is up after $(seconds_since_start) s"
    window_is_mapped "$NOTICE" && fail "$WM: the notice is still up with the menu"
    wait_until 50 child_stands_above "window test child" "$BACKDROP" ||
        fail "$WM: the menu's window is behind the backdrop"
    import -window root "$SHOTS/$WM-first-start-menu.png"
    touch "$WORK/ctl/window.go"
    expect_launcher_status "$WM, wine" 0 300 "$WORK/stderr"
    made=$(grep -o "Wine prefix \"$WORK/home/.wine\" made in [0-9.]* s" "$LOG") ||
        fail "$WM: the log does not say the prefix was made: $(cat "$LOG")"
    echo "   wine: $made"
    # Wine's server writes the registry when it ends.
    WINEPREFIX=$WORK/home/.wine wineserver -k
    [ -f "$WORK/home/.wine/system.reg" ] || fail "$WM: the prefix has no system.reg"
    echo "ok: $WM, the first start with Wine"
fi

# A stand-in Wine: its wineboot says two lines and never ends; the menu program notes its run.
cat >"$WORK/standin/wine" <<EOF
#!/bin/sh
if [ "\$1" = --version ]; then
    echo "wine-8.0 (stand-in)"
    exit
fi
if [ "\$1" = wineboot ]; then
    echo "stand-in wineboot: making the prefix" >&2
    echo "stand-in wineboot: waiting for what never comes" >&2
    echo \$\$ >"$WORK/standin/wineboot.pid"
    trap 'echo TERM >"$WORK/standin/wineboot.term"; exit 143' TERM
    while :; do sleep 0.2; done
fi
touch "$WORK/standin/menu.ran"
EOF
chmod +x "$WORK/standin/wine"
printf 'MZ' >"$WORK/standin/MYMENU.EXE"
head -c 58 /dev/zero >>"$WORK/standin/MYMENU.EXE"
printf '\x40\x00\x00\x00PE\x00\x00\x4c\x01' >>"$WORK/standin/MYMENU.EXE"

echo "--- a wineboot that never ends"
rm -rf "$WORK/home/.wine"
root=$(windows_install bound "$WORK/standin/MYMENU.EXE")
start_session "$root" RERAZOZ_WINE="$WORK/standin/wine" RRZ_TEST_PREFIX_SECONDS=3
notice_up_within_3_s bound
import -window root "$SHOTS/$WM-first-start-bound-notice.png"
wait_until 150 window_is_mapped "$NOT_PREPARED" ||
    fail "$WM, bound: no box \"$NOT_PREPARED\"; standard error: $(cat "$WORK/stderr")"
echo "   bound: the box is up after $(seconds_since_start) s"
window_is_mapped "$NOTICE" && fail "$WM, bound: the notice is still up with the box"
wait_until 50 child_stands_above "$NOT_PREPARED" "$BACKDROP" ||
    fail "$WM, bound: the box is behind the backdrop"
sleep 0.5
import -window root "$SHOTS/$WM-first-start-bound-box.png"
kill -0 "$(cat "$WORK/standin/wineboot.pid")" 2>/dev/null && fail "$WM, bound: wineboot still runs"
xdotool key Return
expect_launcher_status "$WM, bound" 0 100 "$WORK/stderr"
grep -qF "Wine prefix \"$WORK/home/.wine\" not made after 3 s: \"$WORK/standin/wine wineboot --init\" had not ended, and was stopped" \
    "$WORK/stderr" || fail "$WM, bound: standard error does not say so: $(cat "$WORK/stderr")"
grep -qF "wineboot said: stand-in wineboot: waiting for what never comes" "$LOG" ||
    fail "$WM, bound: the log lacks Wine's last lines: $(cat "$LOG")"
[ ! -e "$WORK/standin/menu.ran" ] || fail "$WM, bound: the menu ran"
echo "ok: $WM, a wineboot that never ends"

# A player whose language is German meets the same, with the launcher installed as a player
# installs it (it finds its catalogs so): the notice and the box in German, the log in English.
german_bound() {
    install_for_players "$BUILD_DIR" "$WORK/installed" || fail "cmake --install failed"
    make_player_locales "$WORK/locales" || fail "localedef could not make the players' locales"
    local notice box root
    notice=$(in_language de_DE "$WORK/installed" "$NOTICE")
    box=$(in_language de_DE "$WORK/installed" "$NOT_PREPARED")
    [[ $notice != "$NOTICE" && $box != "$NOT_PREPARED" ]] ||
        fail "$WM, German: the catalog has no German words for the notice or the box"
    rm -rf "$WORK/home/.wine"
    root=$(windows_install german "$WORK/standin/MYMENU.EXE")
    LAUNCHER=$WORK/installed/bin/rerazoz start_session "$root" \
        RERAZOZ_WINE="$WORK/standin/wine" RRZ_TEST_PREFIX_SECONDS=3 LANG=de_DE.UTF-8 LANGUAGE= \
        LC_ALL= LC_MESSAGES=
    wait_until 50 dialog_window "$notice" || fail "$WM, German: no notice \"$notice\""
    wait_until 150 dialog_window "$box" || fail "$WM, German: no box \"$box\""
    sleep 0.5
    import -window root "$SHOTS/$WM-first-start-bound-box-de.png"
    xdotool key Return
    expect_launcher_status "$WM, German" 0 100 "$WORK/stderr"
    grep -qF "box \"$NOT_PREPARED\" shown" "$LOG" ||
        fail "$WM, German: the log does not name the box in English: $(cat "$LOG")"
    echo "ok: $WM, a wineboot that never ends, in German"
}
if [[ $WM == openbox ]] &&
    programs_for_part "the first start in German" cmake localedef gettext; then
    german_bound
fi

echo "--- told to end while the notice is up"
rm -f "$WORK/standin/wineboot.pid"
root=$(windows_install told "$WORK/standin/MYMENU.EXE")
start_session "$root" RERAZOZ_WINE="$WORK/standin/wine"
notice_up_within_3_s told
wait_until 50 exists "$WORK/standin/wineboot.pid" || fail "$WM, told: wineboot did not start"
kill -TERM "$LAUNCHER_PID"
expect_launcher_status "$WM, told" 143 100 "$WORK/stderr"
[ -e "$WORK/standin/wineboot.term" ] || fail "$WM, told: wineboot was not told to end"
window_is_mapped "$NOTICE" && fail "$WM, told: the notice is left"
[ ! -e "$WORK/standin/menu.ran" ] || fail "$WM, told: the menu ran"
echo "ok: $WM, told to end while the notice is up"
