#!/bin/bash
# The desktop's screen saver held off over a session bus of the test's own (dbus-run-session),
# with python3-dbusmock standing in for the desktop's services: org.freedesktop.ScreenSaver's
# Inhibit while the game's program runs and its UnInhibit after, the same through the desktop
# portal where only that is there, the hold let go before an end by a signal; and the session
# as it is without one (no bus, a bus without either service, a bus that never answers), with
# one line in the trace; so it is with a libdbus that lacks its functions. Without a display, so
# the X server's own screen saver plays no part.
# Usage: hold_on_session_bus.sh LAUNCHER FAKE_LIBDBUS_DIR
set -u
LAUNCHER=$1
FAKE_DBUS=$2
HERE=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
# Debian's own, which python3-dbusmock installs into, whatever python3 comes first on PATH.
PYTHON=/usr/bin/python3
# shellcheck source=tests/support/skips.sh
. "$HERE/../../support/skips.sh"

if [ -z "${RRZ_ON_TEST_BUS:-}" ]; then
    require_programs dbus-run-session dbus-send
    "$PYTHON" -c 'import dbusmock' 2>/dev/null ||
        skip_for_missing "python3-dbusmock for $PYTHON" python3-dbusmock
    # A session bus of the test's own, gone with it, on which only the stand-ins run.
    exec env RRZ_ON_TEST_BUS=1 dbus-run-session --config-file="$HERE/test_bus.conf" -- \
        bash "$0" "$@"
fi

WORK=$(mktemp -d)
PID=
MOCK=
trap '[ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null; [ -n "$MOCK" ] && kill "$MOCK" 2>/dev/null; touch "$WORK/go"; rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}
wait_for() { # wait_for TENTHS COMMAND...
    local i
    for ((i = 0; i < $1; i++)); do
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}
gone() { ! kill -0 "$PID" 2>/dev/null; }
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
calls() { grep -c "$1" "$WORK/calls.log" 2>/dev/null; }

mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
# The menu: says it runs, and waits to be told to end.
cat >"$WORK/game/mymenu" <<CHILD
#!/bin/bash
: >'$WORK/ready'
while [ ! -e '$WORK/go' ] && [ -d '$WORK' ]; do sleep 0.05; done
CHILD
chmod +x "$WORK/game/mymenu"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$WORK/game" >"$WORK/registry.reg"

# serve TEMPLATE NAME: the stand-in service of TEMPLATE on the bus, logging its calls.
serve() {
    rm -f "$WORK/calls.log"
    "$PYTHON" -m dbusmock -t "$HERE/$1" -l "$WORK/calls.log" >"$WORK/mock.out" 2>&1 &
    MOCK=$!
    wait_for 100 owned "$2" || fail "the stand-in $1 did not come up: $(cat "$WORK/mock.out")"
}
unserve() {
    kill "$MOCK" 2>/dev/null
    wait "$MOCK" 2>/dev/null
    MOCK=
}

# start [VARIABLE=VALUE...]: the launcher in the background, its trace in $WORK/trace.
start() {
    rm -f "$WORK/ready" "$WORK/go"
    (cd "$WORK/game" && exec env RERAZOZ_TRACE=1 RERAZOZ_REGISTRY="$WORK/registry.reg" \
        XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" DISPLAY= "$@" \
        "$LAUNCHER" 2>"$WORK/trace") &
    PID=$!
    wait_for 100 test -e "$WORK/ready" || fail "the menu did not start: $(cat "$WORK/trace")"
}
# finish WHAT STATUS: tells the menu to end; the launcher must end with STATUS.
finish() {
    touch "$WORK/go"
    wait_for 100 gone || fail "$1: the launcher did not end"
    wait "$PID"
    local status=$?
    PID=
    [ "$status" -eq "$2" ] || fail "$1: status $status, expected $2: $(cat "$WORK/trace")"
}
saver_lines() { grep -c '^rerazoz: screen saver: ' "$WORK/trace"; }

# The screen saver service: held while the menu runs, let go after, with the one cookie.
serve screen_saver_service.py org.freedesktop.ScreenSaver
start
wait_for 50 test "$(calls 'Inhibit "Rerazoz" "Playing"')" -eq 1 ||
    fail "no Inhibit while the menu runs: $(cat "$WORK/calls.log" "$WORK/trace")"
[ "$(calls UnInhibit)" -eq 0 ] || fail "let go while the menu runs"
finish "screen saver service" 0
[ "$(calls 'UnInhibit 4242')" -eq 1 ] || fail "no UnInhibit of the cookie: $(cat "$WORK/calls.log")"
grep -q 'held off through org.freedesktop.ScreenSaver (cookie 4242)' "$WORK/trace" ||
    fail "the trace does not name the hold: $(cat "$WORK/trace")"
grep -q 'screen saver: held off' "$WORK/state/rerazoz/session.log" || fail "the log does not name the hold"
echo "ok: Inhibit while the menu runs, UnInhibit after"

# Told to end while the menu runs: let go before the launcher ends by the signal.
start
wait_for 50 test "$(calls 'Inhibit "Rerazoz" "Playing"')" -eq 2 || fail "no second Inhibit"
kill -TERM "$PID"
finish "told to end" 143
[ "$(calls 'UnInhibit 4242')" -eq 2 ] || fail "not let go before an end by a signal: $(cat "$WORK/calls.log")"
echo "ok: let go before an end by SIGTERM"
unserve

# Only the desktop portal: held through it, its request closed after.
serve desktop_portal.py org.freedesktop.portal.Desktop
start
wait_for 50 test "$(calls 'Inhibit "" 8 {"reason": "Playing"}')" -eq 1 ||
    fail "no portal Inhibit while the menu runs: $(cat "$WORK/calls.log" "$WORK/trace")"
[ "$(calls Close)" -eq 0 ] || fail "the portal's request closed while the menu runs"
finish "desktop portal" 0
[ "$(calls Close)" -eq 1 ] || fail "the portal's request was not closed: $(cat "$WORK/calls.log")"
echo "ok: the portal's Inhibit while the menu runs, its request closed after"
unserve

# A bus without either service: one line, and the session as without a bus.
start
finish "no service" 0
[ "$(saver_lines)" -eq 1 ] || fail "no service: $(grep 'screen saver' "$WORK/trace")"
grep -q 'org.freedesktop.ScreenSaver gave no hold (org.freedesktop.DBus.Error.ServiceUnknown' "$WORK/trace" ||
    fail "no service: the line does not say why: $(grep 'screen saver' "$WORK/trace")"
echo "ok: a bus without the services: one line"

# A libdbus without its functions, on a bus with the service: one line, and no hold asked.
serve screen_saver_service.py org.freedesktop.ScreenSaver
start LD_LIBRARY_PATH="$FAKE_DBUS"
finish "a libdbus without its functions" 0
[ "$(saver_lines)" -eq 1 ] && grep -q 'screen saver: libdbus-1.so.3 can.t be loaded' "$WORK/trace" ||
    fail "a libdbus without its functions: $(grep 'screen saver' "$WORK/trace")"
[ "$(calls Inhibit)" -eq 0 ] || fail "a hold was asked through a libdbus without its functions"
echo "ok: a libdbus without its functions: one line"
unserve

# No bus at all: one line.
start DBUS_SESSION_BUS_ADDRESS=
finish "no bus" 0
[ "$(saver_lines)" -eq 1 ] && grep -q 'screen saver: no session bus' "$WORK/trace" ||
    fail "no bus: $(grep 'screen saver' "$WORK/trace")"
echo "ok: no bus: one line"

# A bus that takes the connection and never answers: the menu starts at once, the hold gives up
# within its bound (1.5 s) while the menu runs, and the session ends as it would.
"$PYTHON" -c '
import socket, sys
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(8)
taken = []
while True:
    taken.append(listener.accept())
' "$WORK/silent-bus" &
MOCK=$!
wait_for 50 test -S "$WORK/silent-bus" || fail "no silent bus"
began=$(date +%s%N)
start DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/silent-bus"
waited=$((($(date +%s%N) - began) / 1000000))
[ "$waited" -lt 1000 ] || fail "a silent bus held the menu's start for $waited ms"
wait_for 40 grep -q 'gave no answer within 1500 ms' "$WORK/trace" ||
    fail "a silent bus: the hold did not give up within its bound: $(grep 'screen saver' "$WORK/trace")"
finish "a silent bus" 0
[ "$(saver_lines)" -eq 1 ] || fail "a silent bus: $(grep 'screen saver' "$WORK/trace")"
echo "ok: a bus that never answers: the menu started after $waited ms, the hold gave up, one line"
unserve

echo "PASS: the screen saver held off over the session bus"
