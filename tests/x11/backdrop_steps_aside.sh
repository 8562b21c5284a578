#!/bin/bash
# The backdrop stepping aside, on a private Xvfb whose window manager says it is "wlroots wm"
# (the name of the X window manager of sway and the other wlroots compositors, which show
# nothing above a full-screen window): two children, the first with a window, the second
# without; then a Windows program without Wine, whose box comes.
#  - before the first child's window, the backdrop is shown; a popup (override-redirect) that
#    another program maps doesn't move it;
#  - once the child's window is mapped, the backdrop is withdrawn;
#  - before the next child starts it is back, and stays while that child has no window;
#  - while the box is up the backdrop is withdrawn, and it is back once the box is answered;
#  - the X server's end while the launcher watches for a window doesn't end or hang the launcher.
# The compositors themselves are the Wayland tier's (tests/wayland).
# Usage: backdrop_steps_aside.sh LAUNCHER X11_TEST_CHILD X11_TEST_TOOL
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xwininfo xdotool

LAUNCHER=$1
X11_CHILD=$2
TOOL=$3
BACKDROP="Rerazoz Version 0.9"
WORK=$(mktemp -d)
LAUNCHER_PID=
POSER_PID=

cleanup() {
    stop_launcher
    touch "$WORK"/children/*/blank.go "$WORK"/children/*/window.go 2>/dev/null
    [ -n "$POSER_PID" ] && kill "$POSER_PID" 2>/dev/null
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

hidden() { ! viewable "$1"; }

# child_script FILE DIR: FILE starts the X11 test child steered through DIR.
child_script() {
    mkdir -p "$2"
    printf '#!/bin/sh\nRRZ_X11_CHILD_DIR=%s exec %s\n' "$2" "$X11_CHILD" >"$1"
    chmod +x "$1"
}

start_xvfb || fail "no Xvfb server came up"
"$TOOL" pose-as-wm "wlroots wm" &
POSER_PID=$!
wait_until 50 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "no window manager's check window"

echo "--- two children"
root=$WORK/game
mkdir -p "$root/DATA"
child_script "$root/3d_Eriruvu_Vudozo" "$WORK/children/first"
child_script "$root/mymenu" "$WORK/children/second"
write_registry_file "$root" key
start_launcher "$root"
wait_until 100 exists "$WORK/children/first/blank.ready" || fail "the first child did not start"
wait_until 50 viewable "$BACKDROP" || fail "no backdrop before the child's window"
"$TOOL" popup || fail "no popup"
viewable "$BACKDROP" || fail "a popup made the backdrop step aside"
touch "$WORK/children/first/with_window" "$WORK/children/first/blank.go"
wait_until 100 exists "$WORK/children/first/window.ready" || fail "the child's window did not open"
wait_until 50 hidden "$BACKDROP" || fail "the backdrop did not step aside for the child's window"
touch "$WORK/children/first/window.go"
wait_until 100 exists "$WORK/children/second/blank.ready" || fail "the next child did not start"
viewable "$BACKDROP" || fail "the backdrop was not back when the next child started"
sleep 0.5
viewable "$BACKDROP" || fail "the backdrop stepped aside for a child without a window"
touch "$WORK/children/second/blank.go"
expect_launcher_ends "after the two children"

echo "--- the box for the missing Wine"
windows_program() { { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\0\0\0PE\0\0\x4c\x01'; } >"$1"; }
WINE_BOX="Rerazoz: Wine is needed"
root=$WORK/copied
mkdir -p "$root/DATA"
windows_program "$root/3D_ERIRUVU_VUDOZO.EXE"
child_script "$root/mymenu" "$WORK/children/third"
write_registry_file "$root" key
start_launcher "$root" RERAZOZ_WINE="$WORK/no-wine-here"
wait_until 100 viewable "$WINE_BOX" || fail "no box for the missing Wine"
wait_until 50 hidden "$BACKDROP" || fail "the backdrop did not step aside for the box"
xprop -name "$WINE_BOX" WM_TRANSIENT_FOR | grep -q "$(window_id "$BACKDROP")" ||
    fail "the box is not transient for the backdrop"
xdotool key Return
wait_until 100 exists "$WORK/children/third/blank.ready" || fail "the menu program did not start"
viewable "$BACKDROP" || fail "the backdrop was not back after the box"
touch "$WORK/children/third/blank.go"
expect_launcher_ends "after the box"

echo "--- the X server goes while the launcher watches"
rm -rf "$WORK/children" && mkdir -p "$WORK/children/first" "$WORK/children/second"
write_registry_file "$WORK/game" key
start_launcher "$WORK/game"
wait_until 100 exists "$WORK/children/first/blank.ready" || fail "the child did not start"
kill "$POSER_PID" 2>/dev/null
POSER_PID=
wait_until 50 viewable "$BACKDROP" || fail "no backdrop before the X server goes"
stop_xvfb
sleep 1
launcher_running || fail "the X server's end ended the launcher"
[ -e "$WORK/children/second/blank.ready" ] && fail "the next child ran before the first ended"
touch "$WORK/children/first/blank.go"
wait_until 100 exists "$WORK/children/second/blank.ready" || fail "the next child did not start"
touch "$WORK/children/second/blank.go"
expect_launcher_ends "after the X server went"
echo "PASS"
