#!/bin/bash
# The display put-back on XWayland, under a headless weston of the test's own: the launcher
# knows the server for XWayland, says once that the compositor owns the screen modes, and
# sets nothing back at the session's end, whatever the child did through RandR (a gamma
# ramp that XWayland stores but never shows, a mode that it refuses or only emulates for
# the child). Each case prints a "ROW" line with the display lines of the trace.
#
# weston and XWayland run in a private mount namespace with a /tmp/.X11-unix of their own,
# so that XWayland's display number clashes with no other X server of the machine.
# Usage: display_on_xwayland.sh LAUNCHER
set -u
if [ "${RRZ_XWAYLAND_NAMESPACE:-}" != 1 ]; then
    # shellcheck source=tests/support/skips.sh
    . "${0%/*}/../support/skips.sh"
    require_programs weston Xwayland xrandr unshare
    # Root needs no user namespace for the mount; anyone else maps themselves to root in one.
    as_root=(-r)
    [ "$(id -u)" -eq 0 ] && as_root=()
    unshare "${as_root[@]}" -m --propagation private true 2>/dev/null ||
        skip_because "no private mount namespace can be had here (the kernel allows none)"
    RRZ_XWAYLAND_NAMESPACE=1 exec unshare "${as_root[@]}" -m --propagation private \
        bash "$0" "$@"
fi

. "${0%/*}/launcher_run.sh"
LAUNCHER=$(realpath "$1")
CHILD=$(cd "${0%/*}" && pwd)/display_test_child.sh
WORK=$(mktemp -d)
LAUNCHER_PID=
WESTON_PID=

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    if [ -n "$WESTON_PID" ]; then
        kill "$WESTON_PID" 2>/dev/null
        wait "$WESTON_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || fail "can't mount a private /tmp/.X11-unix"
mkdir -m 700 "$WORK/runtime"
XDG_RUNTIME_DIR=$WORK/runtime weston --backend=headless-backend.so --xwayland \
    --socket=wayland-rrz --width=1280 --height=720 --log="$WORK/weston.log" \
    </dev/null >"$WORK/weston.out" 2>&1 &
WESTON_PID=$!
wait_until 100 grep -q "xserver listening on display" "$WORK/weston.log" ||
    fail "weston started no XWayland: $(tail -n 5 "$WORK/weston.log" "$WORK/weston.out")"
DISPLAY=$(grep -o "xserver listening on display :[0-9]*" "$WORK/weston.log" | grep -o ":[0-9]*$")
export DISPLAY XDG_RUNTIME_DIR=$WORK/runtime WAYLAND_DISPLAY=wayland-rrz
xrandr | grep -q "^XWAYLAND0 connected" || fail "XWayland shows no XWAYLAND0: $(xrandr)"

mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
printf '#!/bin/sh\nexec bash %s\n' "$CHILD" >"$WORK/game/mymenu"
chmod +x "$WORK/game/mymenu"
write_registry_file "$WORK/game" key

OWNS="rerazoz: display: XWayland: the Wayland compositor owns the screen modes and gamma; none of them is put back"

# play WHAT CHANGE: one traced session whose child runs xrandr with CHANGE; the trace must
# say once that the compositor owns the modes, record no gamma, and set nothing back.
play() {
    rm -rf "$WORK/ctl" && mkdir "$WORK/ctl"
    (cd "$WORK/game" && exec env RERAZOZ_TRACE=1 XDG_STATE_HOME="$WORK/state" \
        RERAZOZ_REGISTRY="$WORK/registry.reg" RRZ_DISPLAY_CTL="$WORK/ctl" \
        RRZ_DISPLAY_CHANGE="$2" "$LAUNCHER" 2>"$WORK/trace") &
    LAUNCHER_PID=$!
    expect_launcher_status "$1" 0 200 "$WORK/trace"
    [ -e "$WORK/ctl/runs" ] || fail "$1: the child did not run"
    echo "ROW | $1 | $(grep "display:" "$WORK/trace" | sed 's/^rerazoz: display: //' | paste -sd '|')"
    [ "$(grep -cxF "$OWNS" "$WORK/trace")" = 1 ] ||
        fail "$1: not said once that the compositor owns the modes: $(grep display: "$WORK/trace")"
    grep -q "^rerazoz: display: recorded screen 1280x720; XWAYLAND0 1280x720+0+0$" "$WORK/trace" ||
        fail "$1: the record is not XWAYLAND0's mode without gamma: $(grep display: "$WORK/trace")"
    grep -qx "rerazoz: display: as recorded: nothing to put back" "$WORK/trace" ||
        fail "$1: something was put back: $(grep display: "$WORK/trace")"
    ! grep -E "put back to|gamma put back|refused" "$WORK/trace" ||
        fail "$1: a step was sent to XWayland"
}

play "a gamma ramp set by the child" "--output XWAYLAND0 --gamma 0.5:0.6:0.7"
play "a mode asked for by the child" "--output XWAYLAND0 --mode 640x480"
play "nothing changed" ""
echo "PASS"
