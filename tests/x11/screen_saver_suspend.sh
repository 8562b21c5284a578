#!/bin/bash
# The X server's own screen saver suspended while the game's program runs (MIT-SCREEN-SAVER),
# on a private Xvfb whose screen saver starts after one second without input:
#  1. without the launcher it starts, so the check below can see it;
#  2. while the set-up program runs, it stays off however long no input comes;
#  3. once the session is over, while the launcher still shows its box (the menu program can't
#     be started), it starts again: the launcher let go at the session's end, not only when its
#     connection closed.
# No session bus, so the desktop's screen saver plays no part (tests/posix/screen_saver).
# Usage: screen_saver_suspend.sh LAUNCHER PLAIN_TEST_CHILD SAVER_STATE
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xset xwininfo

LAUNCHER=$1
CHILD=$2
SAVER_STATE=$3
BOX="Rerazoz: the menu program can't be started"
WORK=$(mktemp -d)
LAUNCHER_PID=

cleanup() {
    stop_launcher
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

saver_is() { [ "$("$SAVER_STATE")" = "$1" ]; }
# idle_then STATE WHAT: no input for two seconds from now, then the screen saver must be STATE.
idle_then() {
    xset s reset
    sleep 2
    saver_is "$1" || fail "$2: the screen saver is $("$SAVER_STATE"), not $1"
}

start_xvfb || fail "no Xvfb server came up"
xset s 1 0 || fail "can't set the screen saver's time-out"
"$SAVER_STATE" >/dev/null || skip_because "this Xvfb has no MIT-SCREEN-SAVER extension"
idle_then on "without the launcher"
echo "ok: the X server's screen saver starts after a second without input"

# The set-up program runs first (no graphics settings), then no menu program is found.
game="$WORK/game"
mkdir -p "$game/DATA" "$WORK/ctl"
cp "$CHILD" "$game/3d_Eriruvu_Vudozo"
write_registry_file "$game" key
start_launcher "$game" RERAZOZ_TRACE=1
wait_until 100 exists "$WORK/ctl/blank.ready" || fail "the set-up program did not start: $(cat "$WORK/stderr")"
idle_then off "while the set-up program runs"
grep -q "screen saver: the X server's own suspended (MIT-SCREEN-SAVER)" "$WORK/stderr" ||
    fail "the trace does not name the suspension: $(cat "$WORK/stderr")"
echo "ok: suspended while the set-up program runs"

touch "$WORK/ctl/blank.go"
wait_until 150 viewable "$BOX" || fail "no box \"$BOX\": $(cat "$WORK/stderr")"
idle_then on "while the box of the session's end is up"
grep -q "screen saver: the X server's own let go" "$WORK/stderr" ||
    fail "the trace does not name the let-go: $(cat "$WORK/stderr")"
echo "ok: let go at the session's end, with the launcher still running"

kill -TERM "$LAUNCHER_PID"
expect_launcher_status "told to end while the box is up" 143 100 "$WORK/stderr"
echo "PASS: the X server's own screen saver suspended while the game's programs run"
