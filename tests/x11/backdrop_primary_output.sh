#!/bin/bash
# The backdrop on a desktop of two monitors, on a private Xorg server with the dummy driver
# and no window manager: it covers the primary output only, as the Windows build's covers the
# primary monitor (GetSystemMetrics measures that one), wherever that output lies on the
# screen. RandR's primary output where it is lit, else the first lit output, else the whole
# screen; under a window manager too. Each case prints a "ROW" line with the outputs and the
# backdrop's place.
# Usage: backdrop_primary_output.sh LAUNCHER FAKE_XRANDR_DIR
set -u
. "${0%/*}/xorg_dummy.sh"
. "${0%/*}/launcher_run.sh"
require_xorg_dummy
require_programs xwininfo

LAUNCHER=$(realpath "$1")
FAKE_XRANDR_DIR=$(realpath "$2")
BACKDROP="Rerazoz Version 0.9"
WORK=$(mktemp -d)
LAUNCHER_PID=
WM_PID=

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

# The menu program: says it runs, waits for "go", leaves nothing, so the loop ends.
mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
cat >"$WORK/game/mymenu" <<SCRIPT
#!/bin/sh
: >"$WORK/ready"
while [ ! -e "$WORK/go" ]; do sleep 0.05; done
SCRIPT
chmod +x "$WORK/game/mymenu"
write_registry_file "$WORK/game" key

# "X Y WIDTH HEIGHT" of the backdrop as the screen shows it: the X window may reach on beyond the
# screen's edge, unseen, as far as the output's largest mode.
backdrop_place() {
    local screen
    screen=$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    xwininfo -name "$BACKDROP" 2>/dev/null | awk -v screen="$screen" '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { split(screen, s, " ")
              if (x + w > s[1]) w = s[1] - x
              if (y + h > s[2]) h = s[2] - y
              print x, y, w, h }'
}

# The lit outputs with their places and the primary one, as xrandr shows them.
outputs() {
    xrandr | awk '/ connected/ {
        for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { printf "%s %s%s; ", $1, $i, $3 == "primary" ? " primary" : "" }
    }'
}

# check WHAT EXPECTED XRANDR_ARGS...: the screen set up by xrandr, one session played (with
# the variables of LAUNCHER_ENV), the backdrop's place while its child runs compared with
# EXPECTED.
check() {
    local what=$1 expected=$2 place
    shift 2
    xrandr "$@" || fail "$what: xrandr $* failed"
    rm -f "$WORK/ready" "$WORK/go"
    (cd "$WORK/game" && exec env XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" \
        RERAZOZ_REGISTRY="$WORK/registry.reg" "${LAUNCHER_ENV[@]}" "$LAUNCHER" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
    wait_until 100 exists "$WORK/ready" || fail "$what: the child did not start: $(cat "$WORK/stderr")"
    wait_until 50 viewable "$BACKDROP" || fail "$what: no backdrop"
    place=$(backdrop_place)
    touch "$WORK/go"
    expect_launcher_status "$what" 0 100 "$WORK/stderr"
    echo "ROW | $what | outputs: $(outputs)| backdrop: $place"
    # Every case is played, so that the table is whole; the test fails at its end.
    if [ "$place" != "$expected" ]; then
        echo "FAIL: $what: the backdrop is at [$place], expected [$expected]"
        FAILED=1
    fi
    ! grep -q "not supported" "$WORK/stderr" || fail "$what: $(cat "$WORK/stderr")"
}
FAILED=0
LAUNCHER_ENV=()

start_xorg_dummy || fail "no dummy Xorg server came up"
xrandr --addmode DUMMY1 1024x768 && xrandr --addmode DUMMY2 640x480 ||
    fail "can't give DUMMY1 and DUMMY2 modes"

check "one output" "0 0 1920 1080" --output DUMMY0 --mode 1920x1080
check "two outputs, the first primary" "0 0 1920 1080" \
    --output DUMMY1 --mode 1024x768 --right-of DUMMY0 --output DUMMY0 --primary
check "two outputs, no primary: the first" "0 0 1920 1080" --noprimary
check "two outputs, the second primary" "1920 0 1024 768" --output DUMMY1 --primary
check "the second primary, left of the first" "0 0 1024 768" \
    --output DUMMY1 --pos 0x0 --output DUMMY0 --pos 1024x0
check "the first primary, right of the second" "1024 0 1920 1080" --output DUMMY0 --primary
# xrandr moves the outputs so that the leftmost starts at 0: a third output keeps the lit
# ones off the screen's corner.
xrandr --output DUMMY2 --mode 640x480 --pos 2944x0 --primary || fail "can't light DUMMY2"
check "the primary output off: the first lit one in RandR's order" "1024 0 1920 1080" \
    --output DUMMY2 --off
check "no primary, the first output off: the next lit one" "640 0 1024 768" --noprimary \
    --output DUMMY0 --off --output DUMMY2 --mode 640x480 --pos 0x0 --output DUMMY1 --pos 640x0
LAUNCHER_ENV=(LD_LIBRARY_PATH="$FAKE_XRANDR_DIR")
check "no usable libXrandr: the whole screen" "0 0 1664 768" --output DUMMY1 --primary
LAUNCHER_ENV=()
# A window manager makes the full-screen backdrop cover the monitor it stands on: the
# primary one, where a backdrop over the whole desktop went to the first.
for wm in openbox metacity icewm; do
    programs_for_part "the row under $wm" "$wm" || { echo "ROW | under $wm | not installed"; continue; }
    "$wm" >/dev/null 2>&1 &
    WM_PID=$!
    sleep 1
    check "under $wm, the second primary" "1920 0 1024 768" --output DUMMY2 --off \
        --output DUMMY0 --mode 1920x1080 --pos 0x0 --output DUMMY1 --pos 1920x0 --primary
    kill "$WM_PID"
    wait "$WM_PID" 2>/dev/null
    WM_PID=
done
[ "$FAILED" = 0 ] || exit 1
echo "PASS"
