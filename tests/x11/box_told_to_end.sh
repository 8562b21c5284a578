#!/bin/bash
# A launcher told to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT) while one of its boxes is up, on a
# private Xvfb:
#  - the box at the session's end: the signal takes it away and the launcher ends by it;
#  - the registry alarm, shown before anything else: the launcher ends by the signal before
#    start-up writes "Call_to" into the current directory's DATA and before the backdrop.
# Usage: box_told_to_end.sh LAUNCHER
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xwininfo xev

LAUNCHER=$(realpath "$1")
WORK=$(mktemp -d)
LAUNCHER_PID=
XEV_PID=
END_BOX="Rerazoz: the menu program can't be started"

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

# fresh ROOT KEY: an install root (DATA, the graphics settings file) and a registry file with
# the key that names it, or without (nokey).
fresh() {
    rm -rf "$1" "$WORK/state" "$WORK/go" "$WORK/ready"
    mkdir -p "$1/DATA"
    : >"$1/DATA/SETTING.HAL"
    write_registry_file "$1" "$2"
}

# run_in ROOT [VARIABLE=VALUE...]: the launcher, traced, in ROOT, every signal at its default.
run_in() {
    local root=$1
    shift
    (cd "$root" && exec env --default-signal RERAZOZ_TRACE=1 XDG_STATE_HOME="$WORK/state" \
        HOME="$WORK/home" RERAZOZ_REGISTRY="$WORK/registry.reg" "$@" "$LAUNCHER" \
        2>"$WORK/stderr") &
    LAUNCHER_PID=$!
}

start_xvfb || fail "no Xvfb came up"
mkdir -p "$WORK/home"

echo "--- the box at the session's end"
for signal in TERM INT HUP QUIT; do
    number=$(kill -l "$signal")
    fresh "$WORK/game" key # no menu program: the box says so
    run_in "$WORK/game"
    wait_until 150 viewable "$END_BOX" || fail "SIG$signal: no box: $(cat "$WORK/stderr")"
    kill -"$signal" "$LAUNCHER_PID"
    expect_launcher_status "SIG$signal at the session's box" $((128 + number)) 50 "$WORK/stderr"
    ! xwininfo -name "$END_BOX" >/dev/null 2>&1 || fail "SIG$signal: the box is left"
    grep -q "^rerazoz: told to end by signal $number$" "$WORK/stderr" ||
        fail "SIG$signal: no trace line: $(cat "$WORK/stderr")"
    grep -q "told to end by signal $number$" "$WORK/state/rerazoz/session.log" ||
        fail "SIG$signal: the log does not have the end: $(cat "$WORK/state/rerazoz/session.log")"
    echo "ok: SIG$signal at the session's box: status $((128 + number))"
done

echo "--- the registry alarm"
# The current directory is the root once the alarm is answered: its DATA would get the
# menu-system file, and the backdrop would come, if the launcher went on.
fresh "$WORK/here" nokey
xev -root -event substructure >"$WORK/events" 2>&1 &
XEV_PID=$!
sleep 0.3
run_in "$WORK/here"
wait_until 150 viewable "Menusystem-Alarm" || fail "no alarm box: $(cat "$WORK/stderr")"
kill -TERM "$LAUNCHER_PID"
expect_launcher_status "SIGTERM at the registry alarm" 143 50 "$WORK/stderr"
sleep 0.3
kill "$XEV_PID"
wait "$XEV_PID" 2>/dev/null
XEV_PID=
[ ! -e "$WORK/here/DATA/VT_MENUSYSTEM.INI" ] ||
    fail "the launcher told to end at the alarm wrote $(cat "$WORK/here/DATA/VT_MENUSYSTEM.INI")"
mapped=$(grep -c "^MapNotify" "$WORK/events")
[ "$mapped" -eq 1 ] || fail "$mapped windows were mapped, not the alarm box alone: $(cat "$WORK/events")"
grep -q "told to end by signal 15$" "$WORK/state/rerazoz/session.log" ||
    fail "the log does not have the end: $(cat "$WORK/state/rerazoz/session.log")"
echo "ok: SIGTERM at the registry alarm: status 143, no menu-system file, no backdrop"

echo "PASS"
