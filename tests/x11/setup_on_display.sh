#!/bin/bash
# The graphics set-up (rerazoz-setup) on a private Xvfb whose root window is painted blue:
#  1. with the graphics settings file present, it runs the set-up program once, in the install
#     root, and nothing else: no backdrop window (the screen stays the root's colour but for
#     the set-up's own window), no menu program, no profile file; it ends with status 0;
#  2. with no install key, the launcher's alarm box comes first and nothing runs until it is
#     answered (Return); the set-up then runs from the current directory, as the launcher's
#     children would;
#  3. with no set-up program in the install root, a box says so, as the launcher's does for a
#     menu program that is not there; after Return it ends with status 0.
# Usage: setup_on_display.sh SETUP X11_TEST_CHILD X11_TEST_TOOL SCREENSHOT_DIR
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xwininfo xdotool import convert

LAUNCHER=$1
X11_CHILD=$2
TOOL=$3
SHOTS=$4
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
ALL_ROOT="$((800 * 600)) $ROOT_COLOUR"

# The X11 test child plays the set-up program, and the menu program too, so that a menu run
# would show in its count of runs.
game="$WORK/game"
install "$game" key "$X11_CHILD"
cp "$X11_CHILD" "$game/3d_Eriruvu_Vudozo"

echo "--- 1. the set-up alone"
start_launcher "$game"
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the set-up program did not start"
[ "$(cat "$WORK/ctl/runs" | wc -l)" -eq 1 ] || fail "more than one program ran"
! xwininfo -name "$BACKDROP" >/dev/null 2>&1 || fail "a backdrop window exists during the set-up"
expect_colours "the screen while the set-up runs" "$ALL_ROOT" "$(shoot setup_blank)"
touch "$WORK/ctl/with_window" "$WORK/ctl/blank.go"
wait_until 100 exists "$WORK/ctl/window.ready" || fail "the set-up's window did not appear"
expect_colours "the screen with the set-up's window" "38400 FFFFFF
$((800 * 600 - 38400)) $ROOT_COLOUR" "$(shoot setup_window)"
touch "$WORK/ctl/window.go"
expect_launcher_ends "after the set-up"
[ "$(cat "$WORK/ctl/runs" | wc -l)" -eq 1 ] || fail "a program ran after the set-up"
[ "$(ls -A "$game/DATA")" = SETTING.HAL ] || fail "DATA holds more than SETTING.HAL: $(ls -A "$game/DATA")"

echo "--- 2. no install key: the alarm, then the set-up from the current directory"
write_registry_file "$game" nokey
start_launcher "$game"
wait_until 100 viewable "$ALARM" || fail "no alarm box"
sleep 0.5
! exists "$WORK/ctl/blank.ready" || fail "the set-up started before the alarm was answered"
xdotool key Return
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the set-up did not start after the alarm"
touch "$WORK/ctl/blank.go"
expect_launcher_ends "after the alarm and the set-up"
[ "$(cat "$WORK/ctl/runs" | wc -l)" -eq 1 ] || fail "more than the set-up ran after the alarm"

echo "--- 3. no set-up program: its box"
write_registry_file "$game" key
rm "$game/3d_Eriruvu_Vudozo"
SETUP_BOX="Rerazoz: the graphics set-up can't be started"
start_launcher "$game"
wait_until 100 viewable "$SETUP_BOX" || fail "no box for the missing set-up: $(cat "$WORK/stderr")"
sleep 0.5
shoot setup_missing >/dev/null
xdotool key Return
expect_launcher_ends "after the box of the missing set-up"
grep -qF 'the graphics set-up "3d_Eriruvu_Vudozo" did not start' "$WORK/stderr" ||
    fail "standard error does not say the set-up did not start: $(cat "$WORK/stderr")"
[ ! -e "$WORK/ctl/runs" ] || fail "a program ran: $(cat "$WORK/ctl/runs")"
echo "PASS: the graphics set-up runs its one program, with no backdrop, the launcher's alarm, and"
echo "      a box when the set-up program is not there"
