# shellcheck shell=bash
# The backdrop beside a child's window under a real window manager: starting the window
# manager, and the checks, each a command that succeeds when its rule holds. Shared by the
# Linux test (backdrop_on_desktop.sh) and the Wine tier (tests/wine/desktops.sh). Sourced,
# not run; needs DISPLAY, X11_TEST_TOOL (the x11_test_tool program), xprop, xwininfo,
# xdotool and ImageMagick's import and convert.

# The window managers the checks run under, of different families: a stacking window
# manager of the *box line, the one with a Windows-like taskbar, and GNOME's.
DESKTOP_WINDOW_MANAGERS="openbox icewm metacity"

# The program each one is, and xfwm4's, Xfce's, which the Linux backdrop's test runs under as
# well; empty for any other name. (kwin_x11 and mutter --x11 draw decorations or composite the
# screen in ways these screenshots of the root window can't judge.)
window_manager_program() {
    case $1 in
    openbox | icewm | metacity | xfwm4) echo "$1" ;;
    esac
}

# start_window_manager NAME HOME LOG: starts it on DISPLAY with HOME as its home (so that
# no one's own settings take part) and waits until it manages the screen. Sets WM_PID.
start_window_manager() {
    local command=()
    case $1 in
    openbox) command=(openbox --sm-disable) ;;
    icewm) command=(icewm) ;;
    # No compositing: a composited screen would need an extension Xvfb may lack.
    metacity) command=(metacity --sm-disable --no-composite) ;;
    # Its settings daemon wants a session bus.
    xfwm4) command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
    *) return 1 ;;
    esac
    mkdir -p "$2"
    HOME=$2 XDG_CONFIG_HOME=$2/.config GSETTINGS_BACKEND=memory "${command[@]}" >"$3" 2>&1 &
    WM_PID=$!
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            # Its panels, if any, reserve their strips right after.
            sleep 1
            return 0
        fi
        kill -0 "$WM_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stop_window_manager() {
    if [[ -n ${WM_PID:-} ]]; then
        kill "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
        WM_PID=
    fi
}

# frame_of TITLE: "X Y WIDTH HEIGHT PLACE" of the top-level window holding TITLE.
frame_of() { "$X11_TEST_TOOL" frame "$1" 2>/dev/null; }

# work_area: "X Y WIDTH HEIGHT" that the window manager leaves free of its panels; the
# whole screen without one.
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' |
        tr -d ',' | cut -d' ' -f1-4)
    if [[ -z $area ]]; then
        area="0 0 $(xdotool getdisplaygeometry)"
    fi
    echo "$area"
}

# window_geometry TITLE: "X Y WIDTH HEIGHT" of the window itself, on the screen.
window_geometry() {
    xwininfo -name "$1" 2>/dev/null |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
             /Width:/ { w = $2 } /Height:/ { h = $2 } END { if (h != "") print x, y, w, h }'
}

# pixels_other_than RRGGBB SHOT AREA [HOLE]: how many pixels of the rectangle AREA of a
# screenshot differ from the colour, leaving out the rectangle HOLE (both "X Y WIDTH HEIGHT"
# on the screen).
pixels_other_than() {
    local x y w h draw=()
    if [[ -n ${4:-} ]]; then
        read -r x y w h <<<"$4"
        draw=(-fill "#$1" -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
    fi
    read -r x y w h <<<"$3"
    convert "$2" "${draw[@]}" -crop "${w}x${h}+${x}+${y}" +repage -format %c histogram:info:- |
        awk -v colour="#$1" 'toupper($0) !~ colour { n += $1 } END { print n + 0 }'
}

# ---- The checks -------------------------------------------------------------------------

window_is_mapped() { xwininfo -name "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# child_stands_above CHILD BACKDROP: the child's frame is higher in the stacking order.
child_stands_above() {
    local child backdrop
    child=$(frame_of "$1") && backdrop=$(frame_of "$2") || return 1
    (($(cut -d' ' -f5 <<<"$child") > $(cut -d' ' -f5 <<<"$backdrop")))
}

child_has_focus() { [[ $("$X11_TEST_TOOL" focus) == "$1" ]]; }

# backdrop_covers_the_screen BACKDROP: its frame is the screen, so it has no decorations,
# and the window itself fills it.
backdrop_covers_the_screen() {
    local width height
    read -r width height < <(xdotool getdisplaygeometry)
    [[ $(frame_of "$1" | cut -d' ' -f1-4) == "0 0 $width $height" ]] &&
        [[ $(window_geometry "$1") == "0 0 $width $height" ]]
}

# black_around_the_child CHILD SHOT: every pixel of the work area outside the child's
# frame is black in the screenshot.
black_around_the_child() {
    local frame
    frame=$(frame_of "$1") || return 1
    [[ $(pixels_other_than 000000 "$2" "$(work_area)" "$(cut -d' ' -f1-4 <<<"$frame")") == 0 ]]
}

# child_is_seen CHILD SHOT: the child's window, white, shows whole in the screenshot.
child_is_seen() {
    local geometry
    geometry=$(window_geometry "$1")
    [[ -n $geometry && $(pixels_other_than FFFFFF "$2" "$geometry") == 0 ]]
}

# click_on_the_backdrop: a click and a key press on the black, in a corner of the work area
# away from the child's window.
click_on_the_backdrop() {
    local x y w h
    read -r x y w h < <(work_area)
    xdotool mousemove $((x + w - 20)) $((y + h - 20)) click 1 key Escape
    sleep 1
}
