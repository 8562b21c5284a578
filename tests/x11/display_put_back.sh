#!/bin/bash
# The desktop as the player left it, on a private Xorg server with the dummy driver (real
# RandR modes, two outputs, CRTC gamma): whatever way the session ends, the launcher puts
# back the screen size, every CRTC and the gamma; when nothing differs it sets nothing.
# Each case prints a "ROW" line with the screen before, during (as the child left it) and
# after the session.
# Usage: display_put_back.sh LAUNCHER FAKE_XRANDR_DIR
set -u
. "${0%/*}/xorg_dummy.sh"
. "${0%/*}/launcher_run.sh"
. "${0%/*}/display_state.sh"
require_xorg_dummy
require_programs xdotool

LAUNCHER=$1
FAKE_XRANDR_DIR=$2
CHILD=$(cd "${0%/*}" && pwd)/display_test_child.sh
WORK=$(mktemp -d)
LAUNCHER_PID=
CHANGE="--output DUMMY0 --mode 800x600 --gamma 0.5:0.6:0.7"

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    touch "$WORK/ctl/go" 2>/dev/null
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

# game_install [key|nokey] [restart]: a fresh install root in $WORK/game with the child as
# "mymenu"; "restart" leaves a stale "Restart" = "YES" behind, so the loop only spins.
game_install() {
    rm -rf "$WORK/game" "$WORK/ctl"
    mkdir -p "$WORK/game/DATA" "$WORK/ctl"
    : >"$WORK/game/DATA/SETTING.HAL"
    printf '#!/bin/sh\nexec bash %s\n' "$CHILD" >"$WORK/game/mymenu"
    chmod +x "$WORK/game/mymenu"
    if [ "${2:-}" = restart ]; then
        printf '[MenuSystem]\r\nRestart=YES\r\n' >"$WORK/game/DATA/VT_MENUSYSTEM.INI"
    fi
    write_registry_file "$WORK/game" "${1:-key}"
}

# start_session [VARIABLE=VALUE...]: the launcher in the background, traced to $WORK/trace,
# every signal at its default (a background job of a script would ignore SIGINT and SIGQUIT).
start_session() {
    (cd "$WORK/game" && exec env --default-signal RERAZOZ_TRACE=1 \
        XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" RERAZOZ_REGISTRY="$WORK/registry.reg" RRZ_DISPLAY_CTL="$WORK/ctl" "$@" \
        "$LAUNCHER" 2>"$WORK/trace") &
    LAUNCHER_PID=$!
}

# end_session WHAT STATUS: waits (at most 20 s) for the launcher; it must end with STATUS.
end_session() {
    expect_launcher_status "$1" "$2" 200 "$WORK/trace"
}

# check_put_back WHAT BEFORE: the screen is as before, and the child had changed it.
check_put_back() {
    local after during
    after=$(display_state)
    during=$(head -n 1 "$WORK/ctl/during" 2>/dev/null)
    echo "ROW | $1 | before: $2 | during: $during | after: $after"
    [ "$after" = "$2" ] || fail "$1: not put back: before [$2], after [$after]"
    [ -n "$during" ] && [ "$during" != "$2" ] || fail "$1: the child changed nothing: [$during]"
    grep -q "^rerazoz: display: DUMMY0 800x600 put back to 1920x1080$" "$WORK/trace" ||
        fail "$1: no trace of the put-back: $(grep display: "$WORK/trace")"
}

start_xorg_dummy || fail "no dummy Xorg server came up"
BEFORE=$(display_state)
[ "$BEFORE" = "screen 1920x1080 DUMMY0 1920x1080+0+0 gamma 1.0:1.0:1.0 brightness 1.0 DUMMY1 off" ] ||
    fail "the server did not start as configured: $BEFORE"

echo "--- the session's children end in every way"
for end in exit segv kill; do
    game_install
    start_session RRZ_DISPLAY_CHANGE="$CHANGE" RRZ_DISPLAY_END=$end
    end_session "child $end" 0
    check_put_back "loop end, child $end" "$BEFORE"
done

echo "--- the launcher told to end while its child runs"
for signal in TERM INT HUP QUIT; do
    game_install
    start_session RRZ_DISPLAY_CHANGE="$CHANGE" RRZ_DISPLAY_END=wait
    wait_until 100 exists "$WORK/ctl/ready" || fail "SIG$signal: the child did not start"
    # A change of the player's own during the session is undone as well.
    xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
    kill -"$signal" "$LAUNCHER_PID"
    end_session "SIG$signal" "$((128 + $(kill -l "$signal")))"
    [ "$(cat "$WORK/ctl/child_signal" 2>/dev/null)" = "$signal" ] ||
        fail "SIG$signal was not passed on to the child"
    check_put_back "launcher told to end (SIG$signal)" "$BEFORE"
    grep -q "^rerazoz: display: DUMMY1 1024x768+800+0 put back to off$" "$WORK/trace" ||
        fail "SIG$signal: the player's second output was not turned off again: $(grep display: "$WORK/trace")"
done

echo "--- the launcher told to end before its first child, while the alarm box waits"
game_install nokey
start_session RRZ_DISPLAY_END=exit
wait_until 100 xwininfo -name Menusystem-Alarm || fail "no alarm box"
xrandr --output DUMMY0 --mode 800x600
kill -TERM "$LAUNCHER_PID"
end_session "SIGTERM at the alarm box" 143
[ ! -e "$WORK/ctl/runs" ] || fail "a child started after the launcher was told to end"
after=$(display_state)
echo "ROW | launcher told to end before the first child (alarm box) | before: $BEFORE | during: (player) 800x600 | after: $after"
[ "$after" = "$BEFORE" ] || fail "not put back after the alarm box: $after"

echo "--- a failure of the launcher's own: the loop ended by its guard against spinning"
game_install key restart
start_session RRZ_DISPLAY_CHANGE="$CHANGE" RRZ_DISPLAY_END=exit
# The box that tells the player why comes on the desktop already put back.
wait_until 200 xwininfo -name "Rerazoz: the game keeps ending at once" || fail "no spinning box"
[ "$(display_state)" = "$BEFORE" ] || fail "the box came before the put-back: $(display_state)"
xdotool key Return
end_session "spinning loop" 0
grep -q "ending the launch loop" "$WORK/trace" || fail "the guard did not end the loop"
check_put_back "launcher failure path (spinning loop ended)" "$BEFORE"

echo "--- two outputs: the first at another mode, the second turned off"
xorg_dummy_second_output || fail "no second output"
TWO=$(display_state)
game_install
start_session RRZ_DISPLAY_CHANGE="--output DUMMY1 --off;--output DUMMY0 --mode 800x600" \
    RRZ_DISPLAY_END=exit
end_session "two outputs" 0
check_put_back "two outputs, loop end" "$TWO"
xrandr --output DUMMY1 --off --output DUMMY0 --mode 1920x1080 --fb 1920x1080 ||
    fail "can't take the second output away again"

echo "--- nothing changed, or changed and changed back: nothing is set"
for change in "" "--output DUMMY0 --mode 640x480;--output DUMMY0 --mode 1920x1080"; do
    game_install
    start_session RRZ_DISPLAY_CHANGE="$change" RRZ_DISPLAY_END=exit
    end_session "no change [$change]" 0
    child_stamp=$(sed -n 2p "$WORK/ctl/during")
    [ "$(display_timestamp)" = "$child_stamp" ] ||
        fail "a set request after a session that left the screen as it was [$change]"
    grep -q "^rerazoz: display: as recorded: nothing to put back$" "$WORK/trace" ||
        fail "no trace of the comparison: $(grep display: "$WORK/trace")"
    echo "ROW | nothing left changed [${change:-no change}] | time stamp of the last set: $child_stamp before and after the put-back"
done

echo "--- no usable libXrandr: the launcher goes on and says so"
game_install
start_session RRZ_DISPLAY_END=exit LD_LIBRARY_PATH="$FAKE_XRANDR_DIR"
end_session "no libXrandr" 0
grep -q "^rerazoz: display: no usable libXrandr.so.2" "$WORK/trace" ||
    fail "no trace of the missing library: $(cat "$WORK/trace")"
[ -e "$WORK/ctl/runs" ] || fail "no child ran without libXrandr"

echo "--- no display: nothing recorded, nothing said"
game_install
start_session RRZ_DISPLAY_END=exit DISPLAY=
end_session "no display" 0
! grep -q "display:" "$WORK/trace" || fail "display lines without a display: $(cat "$WORK/trace")"

echo "--- the X server gone during the session: the launcher still ends at once"
game_install
start_session RRZ_DISPLAY_CHANGE="$CHANGE" RRZ_DISPLAY_END=wait
wait_until 100 exists "$WORK/ctl/ready" || fail "the child did not start"
stop_xorg_dummy
touch "$WORK/ctl/go"
end_session "server gone" 0
grep -q "^rerazoz: display: the connection to the X server is lost: nothing put back$" "$WORK/trace" ||
    fail "no trace of the lost server: $(grep display: "$WORK/trace")"
echo "PASS"
