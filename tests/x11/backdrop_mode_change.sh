#!/bin/bash
# The backdrop while a child changes the screen's mode, on a private Xorg server with the dummy
# driver (real RandR modes) and no window manager, its root painted in a desktop's colour. A
# pixel probe reads one point of the screen about once a millisecond, as a player's eye would
# catch a frame, from the child's start until it ends:
#  - a child's 800x600 mode back to 1920x1080, the desktop's: the part the larger mode uncovers
#    is black from its first sample;
#  - a desktop at 1024x768 and a child that sets 1920x1080, the output's largest mode, and then
#    800x600 and 1920x1080 again: the part beyond 1024x768 is black as well, from the first
#    sample on (the backdrop is as large as the output's largest mode where that lies beyond
#    the screen's edge);
#  - two outputs, the primary at 1024x768 and a second right of it: the second keeps the
#    desktop's colour (the backdrop covers no other output), while the child switches the
#    primary to 800x600 and back.
# Each case prints a "ROW" line: the point, the samples and the milliseconds it was not black.
# Usage: backdrop_mode_change.sh LAUNCHER PIXEL_PROBE X11_TEST_TOOL
set -u
. "${0%/*}/xorg_dummy.sh"
. "${0%/*}/launcher_run.sh"
require_xorg_dummy

LAUNCHER=$(realpath "$1")
PROBE=$(realpath "$2")
X11_TEST_TOOL=$(realpath "$3")
DESKTOP=3060C0
WORK=$(mktemp -d)
LAUNCHER_PID=
FAILED=0

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
write_registry_file "$WORK/game" key

# menu_changes XRANDR_ARGS...: the menu program waits until the probe looks, sets each mode
# in turn (a quarter of a second apart), and tells the probe to stop before it ends.
menu_changes() {
    {
        printf '#!/bin/bash\nwhile [ ! -e %q ]; do sleep 0.01; done\n' "$WORK/ready"
        local change
        for change in "$@"; do
            printf 'sleep 0.25\nxrandr %s\n' "$change"
        done
        printf 'sleep 0.25\n: >%q\n' "$WORK/stop"
    } >"$WORK/game/mymenu"
    chmod +x "$WORK/game/mymenu"
}

# The milliseconds the probe saw something other than black while the point was on the screen.
not_black_ms() {
    awk '$2 == "end" { if (shown != "" && shown != "000000" && shown != "off") n += $1 - since
            print int(n + 0.5); exit }
        { if (shown != "" && shown != "000000" && shown != "off") n += $1 - since
          shown = $2; since = $1 }' "$1"
}

# session WHAT X Y EXPECT XRANDR_ARGS...: one session whose menu changes the mode, the point X,Y
# probed; EXPECT "black" (never anything else while on the screen) or "desktop" (always the
# desktop's colour while on the screen).
session() {
    local what=$1 x=$2 y=$3 expect=$4
    shift 4
    menu_changes "$@"
    rm -f "$WORK/ready" "$WORK/stop"
    (cd "$WORK/game" && exec env XDG_STATE_HOME="$WORK/state" \
        RERAZOZ_REGISTRY="$WORK/registry.reg" "$LAUNCHER" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
    wait_until 50 viewable "Rerazoz Version 0.9" || fail "$what: no backdrop: $(cat "$WORK/stderr")"
    "$PROBE" "$x" "$y" 20 "$WORK/ready" "$WORK/stop" >"$WORK/probe"
    expect_launcher_status "$what" 0 100 "$WORK/stderr"
    local samples not_black seen
    samples=$(awk '$2 == "end" { print $3 }' "$WORK/probe")
    not_black=$(not_black_ms "$WORK/probe")
    seen=$(awk '$2 != "end" { printf "%s%s", sep, $2; sep = " " }' "$WORK/probe")
    echo "ROW | $what | point $x,$y | $samples samples | not black for $not_black ms | seen: $seen"
    case $expect in
    black) [ "$not_black" -eq 0 ] || { echo "FAIL: $what: not black for $not_black ms"; FAILED=1; } ;;
    desktop)
        if grep -v -E " ($DESKTOP|off|end .*)$" "$WORK/probe" | grep -q .; then
            echo "FAIL: $what: the second output did not keep the desktop: $seen"
            FAILED=1
        fi
        ;;
    esac
}

start_xorg_dummy || fail "no dummy Xorg server came up"
"$X11_TEST_TOOL" paint-root "$DESKTOP" || fail "can't paint the root window"

session "800x600 back to 1920x1080" 1500 900 black \
    "--output DUMMY0 --mode 800x600" "--output DUMMY0 --mode 1920x1080"

xrandr --output DUMMY0 --mode 1024x768 || fail "can't set 1024x768"
session "a desktop at 1024x768, the child at 1920x1080, 800x600, 1920x1080" 1500 900 black \
    "--output DUMMY0 --mode 1920x1080" "--output DUMMY0 --mode 800x600" \
    "--output DUMMY0 --mode 1920x1080"

xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0 \
    --output DUMMY0 --primary || fail "can't light a second output"
session "two outputs: the second one, right of the primary" 1500 300 desktop \
    "--output DUMMY0 --mode 800x600" "--output DUMMY0 --mode 1024x768"
[ "$FAILED" = 0 ] || exit 1
echo "PASS"
