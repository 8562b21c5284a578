#!/bin/bash
# The launcher told to end by SIGTERM, SIGINT, SIGHUP or SIGQUIT, without a display: the signal is
# passed on to the running child, the launcher waits for it and then ends by that signal; a
# signal ignored when the launcher started stays ignored (and is not passed on). A signal
# before the first child, while the alarm box waits, is in tests/x11/display_put_back.sh.
# Usage: launcher_told_to_end.sh LAUNCHER
set -u
LAUNCHER=$1
WORK=$(mktemp -d)
PID=
trap '[ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null; touch "$WORK/go"; rm -rf "$WORK"' EXIT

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

mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
# The child notes a termination signal and ends with status 1; it lingers a moment first, so
# that the launcher is seen to wait for it.
cat >"$WORK/game/mymenu" <<CHILD
#!/bin/bash
for s in TERM INT HUP QUIT; do trap "sleep 0.3; echo \$s >'$WORK/child_signal'; exit 1" \$s; done
: >'$WORK/ready'
while [ ! -e '$WORK/go' ] && [ -d '$WORK' ]; do sleep 0.05; done
CHILD
chmod +x "$WORK/game/mymenu"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$WORK/game" >"$WORK/registry.reg"

# start [ignored-signal]: the launcher in the background, every signal at its default but
# the one named, which it inherits ignored.
start() {
    rm -f "$WORK/ready" "$WORK/go" "$WORK/child_signal"
    (
        cd "$WORK/game" || exit 2
        [ -n "${1:-}" ] && trap '' "$1"
        exec env --default-signal=TERM,INT,QUIT RERAZOZ_TRACE=1 RERAZOZ_REGISTRY="$WORK/registry.reg" \
            XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" \
            DISPLAY= "$LAUNCHER" 2>"$WORK/trace"
    ) &
    PID=$!
}
finish() { # finish WHAT STATUS
    wait_for 100 gone || fail "$1: the launcher did not end"
    wait "$PID"
    local status=$?
    PID=
    [ "$status" -eq "$2" ] || fail "$1: status $status, expected $2: $(cat "$WORK/trace")"
}

for signal in TERM INT HUP QUIT; do
    start
    wait_for 100 test -e "$WORK/ready" || fail "SIG$signal: the child did not start"
    kill -"$signal" "$PID"
    sleep 0.1
    kill -0 "$PID" 2>/dev/null || fail "SIG$signal: the launcher did not wait for its child"
    finish "SIG$signal while the child runs" $((128 + $(kill -l "$signal")))
    [ "$(cat "$WORK/child_signal" 2>/dev/null)" = "$signal" ] ||
        fail "SIG$signal was not passed on to the child"
    grep -q "^rerazoz: told to end by signal $(kill -l "$signal")$" "$WORK/trace" ||
        fail "SIG$signal: no trace line: $(cat "$WORK/trace")"
done
echo "ok: each signal passed on, waited for, and the launcher ended by it"

start HUP
wait_for 100 test -e "$WORK/ready" || fail "ignored SIGHUP: the child did not start"
kill -HUP "$PID"
sleep 0.3
kill -0 "$PID" 2>/dev/null || fail "an ignored SIGHUP ended the launcher"
[ ! -e "$WORK/child_signal" ] || fail "an ignored SIGHUP was passed on"
touch "$WORK/go"
finish "ignored SIGHUP" 0
echo "ok: a signal ignored at start stays ignored"
echo PASS
