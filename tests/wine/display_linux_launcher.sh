#!/bin/bash
# The Linux launcher with Windows children through Wine on a private dummy Xorg server:
# a child that switches the screen with ChangeDisplaySettingsA (CDS_FULLSCREEN, or 0) and
# ends normally, crashes with Wine's debugger turned off, is killed, or runs while the
# launcher is told to end. Wine leaves the mode the child set in every one of these; the
# launcher puts the recorded one back. The child also sets a gamma ramp of 60 percent, as a
# game's brightness setting would; Wine 8 passes it to X as a gamma of 1.0, so the CRTC's
# ramp does not change (the rows show it). Each case prints a "ROW" line with the screen
# before, during and after the session.
# Usage: display_linux_launcher.sh LAUNCHER DISPLAY_CHILD_EXE
# with WINEPREFIX set to a prepared prefix (its wineserver is ended before and after).
set -u
x11=$(cd "$(dirname "$0")/../x11" && pwd)
. "$x11/xorg_dummy.sh"
. "$x11/launcher_run.sh"
. "$x11/display_state.sh"
require_xorg_dummy

LAUNCHER=$1
CHILD_EXE=$2
WORK=$(mktemp -d)
LAUNCHER_PID=
: "${WINEPREFIX:?a prepared Wine prefix}"
export WINEDEBUG=-all

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    touch "$WORK/ctl/display.go" 2>/dev/null
    wineserver -k >/dev/null 2>&1
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

game_install() {
    rm -rf "$WORK/game" "$WORK/ctl"
    mkdir -p "$WORK/game/DATA" "$WORK/ctl"
    : >"$WORK/game/DATA/SETTING.HAL"
    cp "$CHILD_EXE" "$WORK/game/MYMENU.EXE"
    write_registry_file "$WORK/game" key
}

windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# start_session STEPS [VARIABLE=VALUE...]: the launcher in the background, the child told
# to do STEPS; traced to $WORK/trace, every signal at its default.
start_session() {
    local steps=$1
    shift
    (cd "$WORK/game" && exec env --default-signal RERAZOZ_TRACE=1 \
        XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" RERAZOZ_REGISTRY="$WORK/registry.reg" RRZ_DISPLAY_CHILD="$steps" \
        RRZ_DISPLAY_CHILD_DIR="$(windows_path "$WORK/ctl")" "$@" "$LAUNCHER" 2>"$WORK/trace") &
    LAUNCHER_PID=$!
}

# end_session WHAT STATUS: waits (at most 60 s: Wine starts slowly) for the launcher; it must
# end with STATUS.
end_session() {
    expect_launcher_status "$1" "$2" 600 "$WORK/trace"
}

# during WHAT: the screen once the child has switched it and waits.
during() {
    wait_until 600 exists "$WORK/ctl/display.ready" ||
        fail "$1: the child did not get ready: $(cat "$WORK/ctl/display.log" "$WORK/trace" 2>/dev/null)"
    DURING=$(display_state)
    [ "$DURING" != "$BEFORE" ] || fail "$1: the child did not change the screen"
}

check_put_back() {
    local after
    after=$(display_state)
    echo "ROW | $1 | before: $BEFORE | during: $DURING | after: $after"
    [ "$after" = "$BEFORE" ] || fail "$1: not put back: after [$after]"
    grep -q "^rerazoz: display: DUMMY0 800x600 put back to 1920x1080$" "$WORK/trace" ||
        fail "$1: no trace of the put-back: $(grep display: "$WORK/trace")"
}

start_xorg_dummy || fail "no dummy Xorg server came up"
wineserver -k >/dev/null 2>&1
BEFORE=$(display_state)

for flags in fullscreen mode; do
    game_install
    start_session "$flags=800x600 gamma=60 ready wait"
    during "$flags, normal end"
    touch "$WORK/ctl/display.go"
    end_session "$flags, normal end" 0
    check_put_back "Windows child ($flags=800x600) ends normally" "$BEFORE"
done

game_install
# Without Wine's debugger the unhandled exception ends the process at once.
start_session "fullscreen=800x600 gamma=60 ready wait crash" WINEDLLOVERRIDES="winedbg.exe=d"
during "crash"
touch "$WORK/ctl/display.go"
end_session "crash" 0
grep -q '^rerazoz: ended "mymenu" with exit status [1-9]' "$WORK/trace" ||
    fail "crash: the child did not end by its exception: $(grep ended "$WORK/trace")"
check_put_back "Windows child crashes (unhandled exception, no debugger)" "$BEFORE"

game_install
start_session "fullscreen=800x600 gamma=60 ready wait"
during "killed"
child=$(pgrep -P "$LAUNCHER_PID")
[ -n "$child" ] && kill -KILL "$child"
end_session "killed" 0
check_put_back "Windows child killed (SIGKILL)" "$BEFORE"

game_install
start_session "fullscreen=800x600 gamma=60 ready wait"
during "launcher told to end"
kill -TERM "$LAUNCHER_PID"
end_session "launcher told to end" 143
check_put_back "launcher told to end (SIGTERM) while a Windows child runs" "$BEFORE"
echo PASS
