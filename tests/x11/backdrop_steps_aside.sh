#!/bin/bash
# The backdrop stepping aside, on a private Xvfb whose window manager says it is "wlroots wm"
# (the name of the X window manager of sway and the other wlroots compositors, which show
# nothing above a full-screen window): two children, the first with a window of its own, the
# second with a window of its own child's; a child whose window comes while the launcher is
# held right after the start; the same without the X-Resource library; then a Windows program
# without Wine, whose box comes; a Wine that fails at once, with a window of its own and without.
#  - before the first child's window, the backdrop is shown; a popup (override-redirect) that
#    another program maps doesn't move it, nor does another program's window, whether that
#    window names its process (_NET_WM_PID) or not;
#  - once the child's window is mapped, the backdrop is withdrawn; the same for a window of
#    the child's child, and for a window mapped before the launcher came back from the start
#    (while a window destroyed again before it was looked at is passed over);
#  - before the next child starts it is back, and stays while that child has no window;
#  - without the X-Resource library a window's _NET_WM_PID tells its owner, and a window that
#    names none may be the child's: the backdrop steps aside for it, as it did before;
#  - while the box is up the backdrop is withdrawn, and it is back once the box is answered;
#  - the X server's end while the launcher watches for a window doesn't end or hang the launcher.
# The compositors themselves are the Wayland tier's (tests/wayland).
# Usage: backdrop_steps_aside.sh LAUNCHER X11_TEST_CHILD X11_TEST_TOOL SPAWN_DELAY FAKE_XRES_DIR
#                                with-xres|without-xres
#   SPAWN_DELAY: the library that holds the launcher after each start (LD_PRELOAD);
#   FAKE_XRES_DIR: a directory with a libXRes.so.1 that has none of its functions;
#   without-xres: the launcher was built without the X-Resource header, so it always runs as
#   it does without the library.
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xwininfo xdotool

LAUNCHER=$1
X11_CHILD=$2
TOOL=$3
SPAWN_DELAY=$4
FAKE_XRES_DIR=$5
BUILT_WITH=$6
BACKDROP="Rerazoz Version 0.9"
WORK=$(mktemp -d)
LAUNCHER_PID=
POSER_PID=
STRANGER_PID=
FLASH_PID=

cleanup() {
    stop_launcher
    touch "$WORK"/children/*/blank.go "$WORK"/children/*/window.go 2>/dev/null
    [ -n "$POSER_PID" ] && kill "$POSER_PID" 2>/dev/null
    [ -n "$STRANGER_PID" ] && kill "$STRANGER_PID" 2>/dev/null
    [ -n "$FLASH_PID" ] && kill "$FLASH_PID" 2>/dev/null
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

hidden() { ! viewable "$1"; }

# child_script FILE DIR [grandchild]: FILE starts the X11 test child steered through DIR, in
# its own process, or as a child of its own with "grandchild".
child_script() {
    mkdir -p "$2"
    if [ "${3:-}" = grandchild ]; then
        printf '#!/bin/sh\nRRZ_X11_CHILD_DIR=%s %s\nexit $?\n' "$2" "$X11_CHILD" >"$1"
    else
        printf '#!/bin/sh\nRRZ_X11_CHILD_DIR=%s exec %s\n' "$2" "$X11_CHILD" >"$1"
    fi
    chmod +x "$1"
}

# A program that is no child of the launcher's maps a window: the X11 test child, whose window
# names its process, or with "nameless" a window that names none. Sets STRANGER_PID.
stranger_window() {
    if [ "${1:-}" = nameless ]; then
        "$TOOL" window "a stranger" &
        STRANGER_PID=$!
        wait_until 50 viewable "a stranger" || fail "the stranger's nameless window did not open"
    else
        rm -rf "$WORK/stranger" && mkdir -p "$WORK/stranger"
        touch "$WORK/stranger/with_window" "$WORK/stranger/blank.go"
        RRZ_X11_CHILD_DIR=$WORK/stranger "$X11_CHILD" &
        STRANGER_PID=$!
        wait_until 50 exists "$WORK/stranger/window.ready" || fail "the stranger's window did not open"
    fi
}
stranger_gone() {
    touch "$WORK/stranger/window.go" 2>/dev/null
    kill "$STRANGER_PID" 2>/dev/null
    wait "$STRANGER_PID" 2>/dev/null
    STRANGER_PID=
}
# backdrop_stays WHAT: the backdrop is still shown half a second later.
backdrop_stays() {
    sleep 0.5
    viewable "$BACKDROP" || fail "$1 made the backdrop step aside"
}
# traced PATTERN WHAT: the launcher's trace has a line that matches.
traced() {
    grep -q "$1" "$WORK/stderr" || fail "$2: no trace line [$1]: $(cat "$WORK/stderr")"
}

start_xvfb || fail "no Xvfb server came up"
"$TOOL" pose-as-wm "wlroots wm" &
POSER_PID=$!
wait_until 50 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "no window manager's check window"

echo "--- two children, the second with its own child's window"
root=$WORK/game
mkdir -p "$root/DATA"
child_script "$root/3d_Eriruvu_Vudozo" "$WORK/children/first"
child_script "$root/mymenu" "$WORK/children/second" grandchild
write_registry_file "$root" key
start_launcher "$root" RERAZOZ_TRACE=1
wait_until 100 exists "$WORK/children/first/blank.ready" || fail "the first child did not start"
wait_until 50 viewable "$BACKDROP" || fail "no backdrop before the child's window"
"$TOOL" popup || fail "no popup"
viewable "$BACKDROP" || fail "a popup made the backdrop step aside"
stranger_window
backdrop_stays "another program's window"
stranger_gone
if [ "$BUILT_WITH" = with-xres ]; then
    stranger_window nameless
    backdrop_stays "another program's window without _NET_WM_PID"
    stranger_gone
    traced "(X-Resource)" "the owners told by X-Resource"
fi
touch "$WORK/children/first/with_window" "$WORK/children/first/blank.go"
wait_until 100 exists "$WORK/children/first/window.ready" || fail "the child's window did not open"
wait_until 50 hidden "$BACKDROP" || fail "the backdrop did not step aside for the child's window"
touch "$WORK/children/first/window.go"
wait_until 100 exists "$WORK/children/second/blank.ready" || fail "the next child did not start"
viewable "$BACKDROP" || fail "the backdrop was not back when the next child started"
backdrop_stays "a child without a window"
touch "$WORK/children/second/with_window" "$WORK/children/second/blank.go"
wait_until 100 exists "$WORK/children/second/window.ready" ||
    fail "the grandchild's window did not open"
wait_until 50 hidden "$BACKDROP" ||
    fail "the backdrop did not step aside for the window of the child's child"
touch "$WORK/children/second/window.go"
expect_launcher_ends "after the two children"

echo "--- windows mapped while the launcher is held after the start"
root=$WORK/held
mkdir -p "$root/DATA"
: >"$root/DATA/SETTING.HAL"
child_script "$root/mymenu" "$WORK/children/held"
write_registry_file "$root" key
start_launcher "$root" LD_PRELOAD="$SPAWN_DELAY" RRZ_SPAWN_DELAY_MS=1500 RERAZOZ_TRACE=1
wait_until 100 exists "$WORK/children/held/blank.ready" || fail "the held child did not start"
# Another program's window that is gone again before the launcher comes back to look at it.
"$TOOL" flash >"$WORK/flash" &
FLASH_PID=$!
wait_until 50 grep -q destroyed "$WORK/flash" || fail "no window mapped and destroyed"
touch "$WORK/children/held/with_window" "$WORK/children/held/blank.go"
wait_until 100 exists "$WORK/children/held/window.ready" || fail "the held child's window did not open"
wait_until 50 hidden "$BACKDROP" ||
    fail "the backdrop did not step aside for a window mapped before the launcher came back"
traced "gone before it was judged" "a window destroyed before it was judged"
traced "the child's: the backdrop steps aside" "the held child's window after one gone"
touch "$WORK/children/held/window.go"
expect_launcher_ends "after the held start"

echo "--- without the X-Resource library"
root=$WORK/no-xres
mkdir -p "$root/DATA"
: >"$root/DATA/SETTING.HAL"
child_script "$root/mymenu" "$WORK/children/no-xres"
write_registry_file "$root" key
start_launcher "$root" LD_LIBRARY_PATH="$FAKE_XRES_DIR" RERAZOZ_TRACE=1
wait_until 100 exists "$WORK/children/no-xres/blank.ready" || fail "the child did not start"
wait_until 50 viewable "$BACKDROP" || fail "no backdrop before the child's window"
stranger_window
backdrop_stays "without X-Resource, another program's window"
stranger_gone
traced "(_NET_WM_PID)" "without X-Resource, the owner told by _NET_WM_PID"
stranger_window nameless
wait_until 50 hidden "$BACKDROP" ||
    fail "without X-Resource, the backdrop did not step aside for a window whose owner can't be told"
stranger_gone
touch "$WORK/children/no-xres/blank.go"
expect_launcher_ends "without X-Resource"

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

echo "--- a Wine that ends at once with an error: its box where no window came, none where one did"
# The stand-in maps a window of its own (one that names no process counts as the child's) before
# it fails, as a program that got as far as its window and then failed its own way.
WINE_FAILED_BOX="Rerazoz: Wine could not run the game"
root=$WORK/wine-at-once
mkdir -p "$root/DATA"
: >"$root/DATA/SETTING.HAL"
windows_program "$root/MYMENU.EXE"
write_registry_file "$root" key
printf '#!/bin/sh\n"%s" window "its own window" &\nsleep 0.4\nkill $!\necho 0024:err:x:y >&2\nexit 1\n' \
    "$TOOL" >"$WORK/wine-with-window"
printf '#!/bin/sh\necho 0024:err:module:import_dll Library KERNEL32.dll not found >&2\nexit 1\n' \
    >"$WORK/wine-without-window"
chmod +x "$WORK/wine-with-window" "$WORK/wine-without-window"
# A prefix made already: the stand-ins make none, and the launcher would make a missing one.
mkdir -p "$WORK/prefix" && : >"$WORK/prefix/system.reg"
start_launcher "$root" RERAZOZ_WINE="$WORK/wine-with-window" WINEPREFIX="$WORK/prefix" RERAZOZ_TRACE=1
expect_launcher_ends "a Wine that showed a window"
grep -q "Wine could not run" "$WORK/stderr" && fail "a Wine that showed a window was taken for one that failed at once"
traced "the child's: the backdrop steps aside\|can't be told: the backdrop steps aside" "the stand-in's window"
start_launcher "$root" RERAZOZ_WINE="$WORK/wine-without-window" WINEPREFIX="$WORK/prefix"
wait_until 100 viewable "$WINE_FAILED_BOX" || fail "no box for a Wine that failed at once"
traced "ended within a second, with status 1, before it showed a window" "the Wine notice"
xdotool key Return
expect_launcher_ends "after the Wine box"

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
