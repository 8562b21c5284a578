#!/bin/bash
# An X server that does not answer (stopped with SIGSTOP, as a frozen server or a dead
# forwarded connection would be): the display's record at start-up and its put-back at the
# session's end wait at most five seconds for it, then the launcher ends with one trace line
# (none at all without the trace, though the session log takes the trace's lines), by the
# signal that told it to end or else with status 0; a second termination signal while it
# waits ends it at once. The same holds for the watch for a child's window, where the window
# manager is one before whose full-screen windows the backdrop steps aside (a stand-in named
# "wlroots wm"). Each case prints a "ROW" line with the time the launcher took.
# Usage: display_frozen_server.sh LAUNCHER X11_TEST_TOOL
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
require_programs Xvfb xrandr xprop

LAUNCHER=$1
TOOL=$2
CHILD=$(cd "${0%/*}" && pwd)/display_test_child.sh
WORK=$(mktemp -d)
LAUNCHER_PID=
POSER_PID=
# The launcher's bound, and what the checks allow around it for a loaded machine.
BOUND_MS=5000
EARLIEST_MS=4500
LATEST_MS=7500
AT_ONCE_MS=1500
EXPIRED="^rerazoz: display: the X server gave no answer for 5 s: the launcher ends"
AGAIN="^rerazoz: display: told to end again: the launcher ends without waiting for the X server"
WATCH_EXPIRED="^rerazoz: backdrop: the X server gave no answer for 5 s: the launcher ends"
WATCH_AGAIN="^rerazoz: backdrop: told to end again: the launcher ends without waiting for the X server"

thaw() { [ -n "${XVFB_PID:-}" ] && kill -CONT "$XVFB_PID" 2>/dev/null; }
cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    touch "$WORK/ctl/go" 2>/dev/null
    thaw
    [ -n "$POSER_PID" ] && kill "$POSER_PID" 2>/dev/null
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

freeze() {
    kill -STOP "$XVFB_PID" || fail "can't stop the X server"
    wait_until 50 grep -q '^State:.*T' "/proc/$XVFB_PID/status" || fail "the X server did not stop"
}

# A fresh install root whose "mymenu" is the display tests' child, waiting to be told.
game_install() {
    rm -rf "$WORK/game" "$WORK/ctl"
    mkdir -p "$WORK/game/DATA" "$WORK/ctl"
    : >"$WORK/game/DATA/SETTING.HAL"
    printf '#!/bin/sh\nexec bash %s\n' "$CHILD" >"$WORK/game/mymenu"
    chmod +x "$WORK/game/mymenu"
    write_registry_file "$WORK/game" key
}

# start_session [untraced]: the launcher in that install, traced unless told otherwise, with
# its session log in the work directory.
start_session() {
    game_install
    local trace=(RERAZOZ_TRACE=1)
    [ "${1:-}" = untraced ] && trace=()
    (cd "$WORK/game" && exec env --default-signal -u RERAZOZ_TRACE "${trace[@]}" \
        XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" RERAZOZ_REGISTRY="$WORK/registry.reg" \
        RRZ_DISPLAY_CTL="$WORK/ctl" RRZ_DISPLAY_END=wait "$LAUNCHER" 2>"$WORK/trace") &
    LAUNCHER_PID=$!
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# finish WHAT STATUS SINCE EARLIEST LATEST LINE: the launcher ends with STATUS, between
# EARLIEST and LATEST milliseconds after SINCE, with LINE (a pattern) in its trace.
finish() {
    expect_launcher_status "$1" "$2" 150 "$WORK/trace"
    local took=$(($(now_ms) - $3))
    echo "ROW | $1 | status $2 | ended after $took ms"
    [ "$took" -ge "$4" ] || fail "$1: ended after $took ms, before the X server had $4 ms"
    [ "$took" -le "$5" ] || fail "$1: ended after $took ms, more than $5 ms"
    grep -q "$6" "$WORK/trace" || fail "$1: no trace line [$6]: $(cat "$WORK/trace")"
    [ "$(grep -c -e "$EXPIRED" -e "$AGAIN" -e "$WATCH_EXPIRED" -e "$WATCH_AGAIN" \
        "$WORK/trace")" -eq 1 ] ||
        fail "$1: not one line for the end: $(cat "$WORK/trace")"
    thaw
}

# told_in_the_put_back SIGNAL: the session's child runs, the server stops, SIGNAL tells the
# launcher to end; it passes SIGNAL on and starts the put-back. Sets TOLD (milliseconds).
told_in_the_put_back() {
    start_session
    wait_until 100 exists "$WORK/ctl/ready" || fail "the child did not start"
    freeze
    TOLD=$(now_ms)
    kill -"$1" "$LAUNCHER_PID"
    wait_until 50 grep -q "^rerazoz: told to end by signal" "$WORK/trace" ||
        fail "SIG$1: the launcher was not told: $(cat "$WORK/trace")"
    [ "$(cat "$WORK/ctl/child_signal" 2>/dev/null)" = "$1" ] || fail "SIG$1 was not passed on"
}

start_xvfb || fail "no Xvfb came up"

echo "--- the server stops while the child runs"
for signal in TERM QUIT; do
    told_in_the_put_back "$signal"
    finish "put-back, told by SIG$signal" "$((128 + $(kill -l "$signal")))" "$TOLD" \
        "$EARLIEST_MS" "$LATEST_MS" "$EXPIRED"
done
for again in TERM INT; do
    told_in_the_put_back TERM
    sleep 0.5
    AGAIN_AT=$(now_ms)
    kill -"$again" "$LAUNCHER_PID"
    finish "put-back, told by SIGTERM, then by SIG$again" 143 "$AGAIN_AT" 0 "$AT_ONCE_MS" "$AGAIN"
done
start_session
wait_until 100 exists "$WORK/ctl/ready" || fail "the child did not start"
freeze
ENDED=$(now_ms)
touch "$WORK/ctl/go"
finish "put-back at the loop's end" 0 "$ENDED" "$EARLIEST_MS" "$LATEST_MS" "$EXPIRED"

echo "--- the same without the trace: nothing on standard error, though the log takes the trace"
start_session untraced
wait_until 100 exists "$WORK/ctl/ready" || fail "the child did not start"
freeze
ENDED=$(now_ms)
touch "$WORK/ctl/go"
expect_launcher_status "put-back untraced" 0 150 "$WORK/trace"
took=$(($(now_ms) - ENDED))
echo "ROW | put-back at the loop's end, untraced | status 0 | ended after $took ms"
[ "$took" -ge "$EARLIEST_MS" ] || fail "put-back untraced: ended after $took ms"
thaw
grep -q "session started" "$WORK/state/rerazoz/session.log" || fail "put-back untraced: no log"
# The bound ends the launcher from a signal handler: what came before the put-back is in the
# log all the same.
grep -q 'ended ".*" with exit status' "$WORK/state/rerazoz/session.log" ||
    fail "put-back untraced: the child's end is not in the log"
[ ! -s "$WORK/trace" ] || fail "put-back untraced: standard error has [$(cat "$WORK/trace")]"

echo "--- the server stopped before the launcher starts: the record"
freeze
STARTED=$(now_ms)
start_session
finish "record" 0 "$STARTED" "$EARLIEST_MS" "$LATEST_MS" "$EXPIRED"
[ ! -e "$WORK/ctl/runs" ] || fail "record: a child ran"
freeze
STARTED=$(now_ms)
start_session
sleep 0.5
kill -TERM "$LAUNCHER_PID"
sleep 0.5
AGAIN_AT=$(now_ms)
kill -TERM "$LAUNCHER_PID"
finish "record, told by SIGTERM twice" 143 "$AGAIN_AT" 0 "$AT_ONCE_MS" "$AGAIN"
[ ! -e "$WORK/ctl/runs" ] || fail "record, told twice: a child ran"
echo "--- the server stops while the watch waits for the child's window"
thaw
"$TOOL" pose-as-wm "wlroots wm" &
POSER_PID=$!
wait_until 50 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "no window manager's check window"
# told_in_the_watch: the child runs while the watch waits for its window, the server stops and
# SIGTERM tells the launcher to end; it passes the signal on. Sets TOLD (milliseconds).
told_in_the_watch() {
    start_session
    wait_until 100 exists "$WORK/ctl/ready" || fail "the watched child did not start"
    wait_until 50 grep -q "the backdrop steps aside for each child's window" "$WORK/trace" ||
        fail "the watch is not armed: $(cat "$WORK/trace")"
    freeze
    TOLD=$(now_ms)
    kill -TERM "$LAUNCHER_PID"
    wait_until 50 grep -qx TERM "$WORK/ctl/child_signal" ||
        fail "SIGTERM was not passed on to the watched child"
}
told_in_the_watch
finish "watch, told by SIGTERM" 143 "$TOLD" "$EARLIEST_MS" "$LATEST_MS" "$WATCH_EXPIRED"
told_in_the_watch
sleep 0.5
AGAIN_AT=$(now_ms)
kill -TERM "$LAUNCHER_PID"
finish "watch, told by SIGTERM twice" 143 "$AGAIN_AT" 0 "$AT_ONCE_MS" "$WATCH_AGAIN"
echo "bound: $BOUND_MS ms"
echo "PASS"
