#!/bin/bash
# The player's boxes on a desktop of two monitors, on a private Xorg server with the dummy
# driver: each box (the registry alarm, which comes before the backdrop, the "Wine is needed"
# box in the middle of a session and the box at the session's end) is centred on the primary
# output, the one the backdrop covers, and lies wholly inside it, as a Windows message box
# lies on the primary monitor; a box wider than that output is cut to it. Without a window
# manager and under each that is installed; the primary output left of the other and right
# of it. Each case prints a "ROW" line with the output and the box's place.
# Usage: box_primary_output.sh LAUNCHER X11_TEST_TOOL SCREENSHOT_DIR
set -u
. "${0%/*}/xorg_dummy.sh"
. "${0%/*}/launcher_run.sh"
. "${0%/*}/desktop_checks.sh"
require_xorg_dummy
require_programs xwininfo xprop xdotool

LAUNCHER=$(realpath "$1")
X11_TEST_TOOL=$(realpath "$2")
SHOTS=$3
WORK=$(mktemp -d)
LAUNCHER_PID=
WM_PID=
FAILED=0

cleanup() {
    [ -n "$LAUNCHER_PID" ] && kill -KILL "$LAUNCHER_PID" 2>/dev/null
    stop_window_manager
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

ALARM="Menusystem-Alarm"
WINE_BOX="Rerazoz: Wine is needed"
END_BOX="Rerazoz: the menu program can't be started"

# install NAME KEY: an install root of the case's own, with DATA and the graphics settings
# file, and a registry file with the key that names it, or without it (nokey). Prints it.
install() {
    local root=$WORK/$1
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    write_registry_file "$root" "$2"
    echo "$root"
}

# prepare BOX: an install whose session shows BOX; sets ROOT, the launcher's variables EXTRA
# and TAG, the case's name in the screenshot's.
prepare() {
    EXTRA=()
    case $1 in
    "$ALARM")
        TAG=alarm
        ROOT=$(install alarm nokey)
        ;;
    "$WINE_BOX")
        TAG=wine
        ROOT=$(install wine key)
        { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } \
            >"$ROOT/MYMENU.EXE"
        EXTRA=(RERAZOZ_WINE="$WORK/no-wine-here")
        ;;
    # The longest line of this box names a folder of 150 characters: too wide for the smaller
    # outputs at the 100 dpi of the dummy server, so the box's layout shortens it to fit.
    "$END_BOX")
        TAG=end
        ROOT=$(install "end-$(printf 'x%.0s' {1..150})" key)
        ;;
    esac
}

# inside INNER OUTER: the rectangle INNER ("X Y W H") lies wholly inside OUTER.
inside() {
    local x y w h ox oy ow oh
    read -r x y w h <<<"$1"
    read -r ox oy ow oh <<<"$2"
    ((x >= ox && y >= oy && x + w <= ox + ow && y + h <= oy + oh))
}

# centred INNER OUTER SLACK: the centres of the two rectangles lie at most SLACK pixels apart
# on either axis (a window manager's frame moves its window a little).
centred() {
    local x y w h ox oy ow oh
    read -r x y w h <<<"$1"
    read -r ox oy ow oh <<<"$2"
    local dx=$((2 * x + w - 2 * ox - ow)) dy=$((2 * y + h - 2 * oy - oh))
    ((${dx#-} <= 2 * $3 && ${dy#-} <= 2 * $3))
}

# check LAYOUT WM BOX AREA: one session showing BOX; its window and its frame must lie inside
# AREA, the primary output, and the frame be centred on it (to the pixel without a window
# manager; within half a title bar under one that puts the frame's corner where the window's
# was asked to be, as icewm does).
check() {
    local layout=$1 wm=$2 box=$3 area=$4 window frame slack=1
    [ "$wm" = none ] || slack=24
    prepare "$box"
    start_launcher "$ROOT" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        WINEPREFIX="$WORK/home/.wine" "${EXTRA[@]}"
    if ! wait_until 150 window_is_mapped "$box"; then
        echo "FAIL: $layout, $wm: no box \"$box\": $(cat "$WORK/stderr")"
        FAILED=1
        stop_launcher
        wait "$LAUNCHER_PID" 2>/dev/null
        LAUNCHER_PID=
        return
    fi
    sleep 0.5 # placed by the window manager, and drawn
    window=$(window_geometry "$box")
    frame=$(frame_of "$box" | cut -d' ' -f1-4)
    import -window root "$SHOTS/box-primary-$wm-${layout// /-}-$TAG.png" 2>/dev/null
    echo "ROW | $layout | $wm | $box | primary: $area | window: $window | frame: $frame"
    if ! inside "$frame" "$area" || ! inside "$window" "$area"; then
        echo "FAIL: $layout, $wm, $box: at [$window] (frame [$frame]), not inside [$area]"
        FAILED=1
    elif ! centred "$frame" "$area" "$slack"; then
        echo "FAIL: $layout, $wm, $box: framed at [$frame], not centred on [$area]"
        FAILED=1
    fi
    xdotool key Return
    expect_launcher_ends "$layout, $wm, $box: after Return"
}

# layout NAME AREA XRANDR_ARGS...: the outputs set up by xrandr, then each box.
layout() {
    local name=$1 area=$2
    shift 2
    xrandr "$@" || fail "$name: xrandr $* failed"
    for box in "$ALARM" "$WINE_BOX" "$END_BOX"; do
        check "$name" "${WM:-none}" "$box" "$area"
    done
}

all_layouts() {
    layout "primary left" "0 0 1024 768" --output DUMMY2 --off \
        --output DUMMY1 --mode 1024x768 --pos 0x0 --primary --output DUMMY0 --pos 1024x0
    layout "primary right" "1920 0 1024 768" \
        --output DUMMY0 --pos 0x0 --output DUMMY1 --pos 1920x0 --primary
    # Narrower than the longest line: each box is laid out for the output.
    layout "small primary left" "0 0 640 480" --output DUMMY1 --off \
        --output DUMMY2 --mode 640x480 --pos 0x0 --primary --output DUMMY0 --pos 640x0
}

mkdir -p "$SHOTS" "$WORK/home"
start_xorg_dummy || fail "no dummy Xorg server came up"
xrandr --addmode DUMMY1 1024x768 && xrandr --addmode DUMMY2 640x480 ||
    fail "can't give DUMMY1 and DUMMY2 modes"

all_layouts
for WM in $DESKTOP_WINDOW_MANAGERS; do
    if ! programs_for_part "the rows under $WM" "$WM"; then
        echo "ROW | under $WM | not installed"
        continue
    fi
    start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
        fail "$WM did not come up: $(tail -n 5 "$WORK/wm.log")"
    all_layouts
    stop_window_manager
done
[ "$FAILED" = 0 ] || exit 1
echo "PASS"
