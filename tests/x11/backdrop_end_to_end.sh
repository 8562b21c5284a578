#!/bin/bash
# The launcher on a private Xvfb whose root window is painted blue first:
#  1. while a child runs, the whole screen is black; the child's own window stands in
#     front of the backdrop; key presses, clicks and a close request change nothing; the
#     backdrop goes when the launcher ends;
#  2. a killed X connection and a vanished X server don't end the launcher while its
#     child runs, and it still ends with status 0;
#  3. with no install key, the alarm box comes first and nothing else happens until it is
#     dismissed (Return, Escape, a click on OK); start-up then goes on;
#  4. with an X library that can't be used, the launcher goes on without a window, and the
#     alarm is a line on standard error;
#  5. Windows programs and no Wine: the box that says so stands in front of the backdrop
#     and waits; it comes once, though two programs can't be started.
# Usage: backdrop_end_to_end.sh LAUNCHER X11_TEST_CHILD PLAIN_TEST_CHILD X11_TEST_TOOL
#                               FAKE_X11_DIR SCREENSHOT_DIR
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xprop xwininfo xkill xdotool import convert

LAUNCHER=$1
X11_CHILD=$2
PLAIN_CHILD=$3
TOOL=$4
FAKE_X11_DIR=$5
SHOTS=$6
BACKDROP="Rerazoz Version 0.9"
ALARM="Menusystem-Alarm"
ROOT_COLOUR=3060C0
WORK=$(mktemp -d)
LAUNCHER_PID=

cleanup() {
    stop_launcher
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$SHOTS"
start_xvfb || fail "no Xvfb server came up"
"$TOOL" paint-root "$ROOT_COLOUR" || fail "can't paint the root window"
W=800
H=600
ALL_ROOT="$((W * H)) $ROOT_COLOUR"
ALL_BLACK="$((W * H)) 000000"
expect_colours "the painted root" "$ALL_ROOT" "$(shoot root)"

echo "--- 1. the backdrop while children run"
install "$WORK/game" key "$X11_CHILD"
start_launcher "$WORK/game"
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the child did not start"
touch "$WORK/ctl/with_window"
viewable "$BACKDROP" || fail "no backdrop window while the child runs"
geometry=$(xwininfo -name "$BACKDROP" | grep -E 'Absolute|Width|Height|Override' | tr -s ' ')
for line in "upper-left X: 0" "upper-left Y: 0" "Width: $W" "Height: $H" "Override Redirect State: no"; do
    grep -q "$line" <<<"$geometry" || fail "backdrop geometry lacks '$line': $geometry"
done
xprop -name "$BACKDROP" _NET_WM_PID | grep -q "= $LAUNCHER_PID\$" || fail "_NET_WM_PID is not the launcher's"
expect_colours "the screen while a windowless child runs" "$ALL_BLACK" "$(shoot backdrop)"

xdotool mousemove 400 300 click 1 click 3 key Escape key Return key alt+F4 type "quit"
"$TOOL" close-request "$BACKDROP" || fail "can't send the close request"
sleep 1
launcher_running || fail "input or a close request ended the launcher"
[ "$(wc -l <"$WORK/ctl/runs")" -eq 1 ] || fail "the menu program ran again"
viewable "$BACKDROP" || fail "the backdrop went after input or a close request"
expect_colours "the screen after input on the backdrop" "$ALL_BLACK" "$(shoot after_input)"

touch "$WORK/ctl/blank.go"
wait_until 100 exists "$WORK/ctl/window.ready" || fail "the child's window did not appear"
# The child's window, 240x160 at 100,80, is white; all else is still black.
expect_colours "the screen with the child's window" "38400 FFFFFF
$((W * H - 38400)) 000000" "$(shoot child)"
expect_colours "the child's window" "38400 FFFFFF" "$(colours "$SHOTS/child.png" 240x160+100+80)"

touch "$WORK/ctl/window.go"
expect_launcher_ends "after its last child"
wait_until 50 sh -c "! xwininfo -name '$BACKDROP'" || fail "the backdrop outlived the launcher"
expect_colours "the screen after the launcher" "$ALL_ROOT" "$(shoot ended)"

echo "--- 2. a killed connection and a vanished server"
start_launcher "$WORK/game"
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the child did not start"
xkill -id "$(window_id "$BACKDROP")" >/dev/null || fail "xkill failed"
sleep 1
launcher_running || fail "a killed X connection ended the launcher"
expect_colours "the screen after the kill" "$ALL_ROOT" "$(shoot killed)"
touch "$WORK/ctl/blank.go"
expect_launcher_ends "after a killed connection"

start_launcher "$WORK/game"
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the child did not start"
viewable "$BACKDROP" || fail "no backdrop window"
stop_xvfb
sleep 1
launcher_running || fail "the X server's end ended the launcher"
touch "$WORK/ctl/blank.go"
expect_launcher_ends "after the X server went"

echo "--- 3. the alarm box"
start_xvfb || fail "no Xvfb server came up again"
"$TOOL" paint-root "$ROOT_COLOUR" || fail "can't paint the root window"
install "$WORK/nokey" nokey "$X11_CHILD"
for way in Return Escape click; do
    echo "dismissed by: $way"
    rm -f "$WORK/nokey/DATA/VT_MENUSYSTEM.INI"
    start_launcher "$WORK/nokey"
    wait_until 100 viewable "$ALARM" || fail "no alarm box"
    sleep 0.5
    launcher_running || fail "the launcher did not wait for the box"
    exists "$WORK/nokey/DATA/VT_MENUSYSTEM.INI" && fail "Call_to was written before the box went"
    exists "$WORK/ctl/runs" && fail "a child ran before the box went"
    viewable "$BACKDROP" && fail "the backdrop came before the box went"
    [ "$way" = Return ] && shoot alarm >/dev/null
    # A click beside the button does nothing.
    xdotool mousemove --window "$(window_id "$ALARM")" 5 5 click 1
    sleep 0.3
    viewable "$ALARM" || fail "a click beside OK dismissed the box"
    case $way in
    click)
        eval "$(xwininfo -name "$ALARM" | awk '/Width:/ { print "bw=" $2 } /Height:/ { print "bh=" $2 }')"
        # The OK button: 80x24, centred, 12 pixels above the box's bottom edge, at 96 dpi (a
        # little more at Xvfb's 100).
        xdotool mousemove --window "$(window_id "$ALARM")" $((bw / 2)) $((bh - 24)) click 1
        ;;
    *) xdotool key "$way" ;;
    esac
    wait_until 50 exists "$WORK/ctl/blank.ready" || fail "start-up did not go on after the box"
    viewable "$ALARM" && fail "the box is still there"
    grep -q "Call_to=Start" "$WORK/nokey/DATA/VT_MENUSYSTEM.INI" || fail "no Call_to=Start"
    viewable "$BACKDROP" || fail "no backdrop after the box"
    touch "$WORK/ctl/blank.go"
    expect_launcher_ends "after the box"
done

echo "--- 4. an X library that can't be used"
install "$WORK/nolib" nokey "$PLAIN_CHILD"
start_launcher "$WORK/nolib" LD_LIBRARY_PATH="$FAKE_X11_DIR"
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the child did not start"
xwininfo -name "$BACKDROP" >/dev/null 2>&1 && fail "a backdrop without a usable X library"
xwininfo -name "$ALARM" >/dev/null 2>&1 && fail "an alarm box without a usable X library"
grep -qx "Menusystem-Alarm: No Registry- Pathes" "$WORK/stderr" || fail "no alarm line on stderr"
expect_colours "the screen without a usable X library" "$ALL_ROOT" "$(shoot no_library)"
touch "$WORK/ctl/blank.go"
expect_launcher_ends "without a usable X library"

echo "--- 5. Windows programs without Wine"
# The first bytes of a Windows program: a DOS header pointing at the PE signature.
windows_program() { { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\0\0\0PE\0\0\x4c\x01'; } >"$1"; }
WINE_BOX="Rerazoz: Wine is needed"
mkdir -p "$WORK/copied/DATA"
windows_program "$WORK/copied/3D_ERIRUVU_VUDOZO.EXE"
windows_program "$WORK/copied/MYMENU.EXE"
write_registry_file "$WORK/copied" key
start_launcher "$WORK/copied" RERAZOZ_WINE="$WORK/no-wine-here"
wait_until 100 viewable "$WINE_BOX" || fail "no box for the missing Wine"
viewable "$BACKDROP" || fail "no backdrop behind the box"
sleep 0.5
launcher_running || fail "the launcher did not wait for the box"
bx='' by=''
eval "$(xwininfo -name "$WINE_BOX" |
    awk '/Absolute upper-left X:/ { print "bx=" $4 } /Absolute upper-left Y:/ { print "by=" $4 }
         /Width:/ { print "bw=" $2 } /Height:/ { print "bh=" $2 }')"
# The box's grey face shows, where the backdrop would be black: it stands in front.
shoot wine_box "${bw}x${bh}+${bx}+${by}" | grep -q ' D4D4D4$' ||
    fail "the box is not in front of the backdrop"
xdotool key Return
# The menu program can't be started either; no second box, and the loop ends.
expect_launcher_ends "after the box for the missing Wine"
[ "$(grep -c 'is a Windows program: Wine is needed to run it' "$WORK/stderr")" -eq 2 ] ||
    fail "not one line on standard error for each of the two programs: $(cat "$WORK/stderr")"

echo "PASS"
