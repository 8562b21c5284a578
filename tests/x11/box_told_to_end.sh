#!/bin/bash
# A launcher told to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT) while one of its boxes is up or
# about to come, on a private Xvfb:
#  - the box at the session's end: the signal takes it away and the launcher ends by it;
#  - the registry alarm, shown before anything else: the launcher ends by the signal before
#    start-up writes "Call_to" into the current directory's DATA and before the backdrop;
#  - the "Wine is needed" box of the game: the launcher ends by the signal before the launch
#    loop writes anything after the failed start;
#  - the "Wine is needed" box about to open on an X server that gives no answer (stopped): the
#    box's wait on the server is bounded as the display's record is, so the launcher ends five
#    seconds after the box began, by the signal that told it to end (else with status 0), and
#    at once when told a second time; the same for the closing of a box that was up when the
#    server stopped. Each of these prints a "ROW" line with the time taken.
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
# The bound on the box's wait for the server, and what the checks allow around it.
EARLIEST_MS=4000
LATEST_MS=7500
AT_ONCE_MS=1500
EXPIRED="^rerazoz: box: the X server gave no answer for 5 s: the launcher ends without its box$"
AGAIN="^rerazoz: box: told to end again: the launcher ends without waiting for the X server$"

thaw() { [ -n "${XVFB_PID:-}" ] && kill -CONT "$XVFB_PID" 2>/dev/null; }
cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    touch "$WORK/go" 2>/dev/null
    thaw
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT
now_ms() { echo $(($(date +%s%N) / 1000000)); }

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
    grep -qF "box \"$END_BOX\" taken away: the launcher was told to end by signal $number" \
        "$WORK/state/rerazoz/session.log" ||
        fail "SIG$signal: the log does not say how the box went: $(cat "$WORK/state/rerazoz/session.log")"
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

echo "--- the Wine box of the game, in the demo mode"
# The game's start fails (a Windows program without Wine) and its box comes; told to end
# there, the launcher ends by the signal before the launch loop writes the demo's "Exit".
fresh "$WORK/game" key
printf '#!/bin/sh\nprintf "[MenuSystem]\\r\\nCall_to=Start\\r\\nEnds_in=FOR_DEMO\\r\\n" >DATA/VT_MENUSYSTEM.INI\n' \
    >"$WORK/game/mymenu"
chmod +x "$WORK/game/mymenu"
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } \
    >"$WORK/game/gameProject.exe"
run_in "$WORK/game" RERAZOZ_WINE="$WORK/no-wine-here"
wait_until 150 viewable "Rerazoz: Wine is needed" || fail "no Wine box: $(cat "$WORK/stderr")"
kill -TERM "$LAUNCHER_PID"
expect_launcher_status "SIGTERM at the game's Wine box" 143 50 "$WORK/stderr"
grep -q "^Call_to=Start" "$WORK/game/DATA/VT_MENUSYSTEM.INI" ||
    fail "the launcher told to end wrote on: $(cat "$WORK/game/DATA/VT_MENUSYSTEM.INI")"
echo "ok: SIGTERM at the game's Wine box: status 143, nothing written after it"

echo "--- the Wine box about to open on an X server that gives no answer"
# The set-up program runs first (no graphics settings file) and holds the launcher while the
# server is stopped; then the menu, a Windows program without Wine, wants its box.
wine_box_on_frozen_server() {
    fresh "$WORK/game" key
    rm "$WORK/game/DATA/SETTING.HAL"
    printf '#!/bin/sh\n: >"%s/ready"\nwhile [ ! -e "%s/go" ]; do sleep 0.05; done\n' \
        "$WORK" "$WORK" >"$WORK/game/3d_Eriruvu_Vudozo"
    chmod +x "$WORK/game/3d_Eriruvu_Vudozo"
    { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } \
        >"$WORK/game/MYMENU.EXE"
    run_in "$WORK/game" RERAZOZ_WINE="$WORK/no-wine-here"
    wait_until 100 exists "$WORK/ready" || fail "the set-up program did not start"
    kill -STOP "$XVFB_PID" || fail "can't stop the X server"
    wait_until 50 grep -q '^State:.*T' "/proc/$XVFB_PID/status" || fail "the X server did not stop"
    touch "$WORK/go"
    wait_until 100 grep -q "Wine is needed to run it" "$WORK/stderr" ||
        fail "no Wine notice: $(cat "$WORK/stderr")"
    BOX_AT=$(now_ms)
}

# finish WHAT STATUS SINCE EARLIEST LATEST LINE: the launcher ends with STATUS, between
# EARLIEST and LATEST milliseconds after SINCE, with LINE (a pattern) on its standard error.
finish() {
    expect_launcher_status "$1" "$2" 150 "$WORK/stderr"
    local took=$(($(now_ms) - $3))
    echo "ROW | $1 | status $2 | ended after $took ms"
    [ "$took" -ge "$4" ] || fail "$1: ended after $took ms, before the X server had $4 ms"
    [ "$took" -le "$5" ] || fail "$1: ended after $took ms, more than $5 ms"
    grep -q "$6" "$WORK/stderr" || fail "$1: no line [$6]: $(cat "$WORK/stderr")"
    thaw
}

wine_box_on_frozen_server
sleep 0.5
kill -TERM "$LAUNCHER_PID"
finish "Wine box, told by SIGTERM" 143 "$BOX_AT" "$EARLIEST_MS" "$LATEST_MS" "$EXPIRED"

wine_box_on_frozen_server
sleep 0.5
kill -TERM "$LAUNCHER_PID"
sleep 0.5
AGAIN_AT=$(now_ms)
kill -INT "$LAUNCHER_PID"
finish "Wine box, told by SIGTERM, then by SIGINT" 143 "$AGAIN_AT" 0 "$AT_ONCE_MS" "$AGAIN"

wine_box_on_frozen_server
finish "Wine box, not told" 0 "$BOX_AT" "$EARLIEST_MS" "$LATEST_MS" "$EXPIRED"

# The box up when the server stops: the signal takes it away, and its closing waits no longer.
fresh "$WORK/game" key
run_in "$WORK/game"
wait_until 150 viewable "$END_BOX" || fail "no box: $(cat "$WORK/stderr")"
kill -STOP "$XVFB_PID" || fail "can't stop the X server"
TOLD=$(now_ms)
kill -TERM "$LAUNCHER_PID"
finish "session's box up, then told by SIGTERM" 143 "$TOLD" "$EARLIEST_MS" "$LATEST_MS" \
    "^rerazoz: box: the X server gave no answer for 5 s: the launcher ends without closing its box$"
echo "PASS"
