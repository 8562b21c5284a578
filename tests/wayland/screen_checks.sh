# shellcheck shell=bash
# What the player sees on a Wayland compositor: the compositor's own screenshot where it can
# take one headless (grim on the wlroots compositors, weston-screenshooter on weston, whose
# --debug offers it), else the X11 window manager's record of stacking and activation (mutter,
# KWin). Sourced after compositors.sh; needs COMPOSITOR, SHOTS, BACKDROP, X11_TEST_TOOL, xwininfo,
# xprop and ImageMagick's convert.

# Whether this compositor's screen can be photographed here.
takes_screenshots() {
    case $COMPOSITOR in
    weston | sway | cage) return 0 ;;
    esac
    return 1
}

screen_size() { xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# shoot NAME: the whole screen as SHOTS/NAME.png.
shoot() {
    local shot=$SHOTS/$1.png
    rm -f "$shot"
    case $COMPOSITOR in
    weston)
        local dir
        dir=$(mktemp -d)
        (cd "$dir" && timeout 10 weston-screenshooter) >/dev/null 2>&1
        mv "$dir"/*.png "$shot" 2>/dev/null
        rm -rf "$dir"
        ;;
    *) timeout 10 grim "$shot" 2>/dev/null ;;
    esac
    [[ -s $shot ]]
}

# pixels_of RRGGBB SHOT: how many pixels of the screenshot have that colour.
pixels_of() {
    convert "$2" -format %c histogram:info:- |
        awk -v colour="#$1" 'toupper($0) ~ colour { n += $1 } END { print n + 0 }'
}

all_pixels() {
    local size
    size=$(screen_size)
    echo $((${size%x*} * ${size#*x}))
}

window_id() { xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ { print $4 }'; }
window_mapped() { xwininfo -name "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
no_window() { ! window_mapped "$1"; }
active_is() { [[ $("$X11_TEST_TOOL" active) == "$1" ]]; }
focus_is() { [[ $("$X11_TEST_TOOL" focus) == "$1" ]]; }

# box_active TITLE: the window manager holds the launcher's box TITLE for its active window.
# wlroots' window manager names the active window (_NET_ACTIVE_WINDOW) only when the compositor
# activates one. The box takes the input focus itself at its first exposure; when the window
# manager hears of that after pairing the box with its Wayland surface but before the compositor
# maps it, it follows the box, a window of the process whose window it holds focused (the
# backdrop, withdrawn for the box), and the compositor's activation at the map finds the focus
# there already and writes nothing: the property goes on naming the withdrawn backdrop while the
# box has the input focus, the compositor's keyboard and the window manager's
# _NET_WM_STATE_FOCUSED. The backdrop back over the box fails either way.
box_active() {
    active_is "$1" && return 0
    case $COMPOSITOR in
    sway | cage) ;;
    *) return 1 ;;
    esac
    [[ $("$X11_TEST_TOOL" active) == "$BACKDROP" ]] && ! window_mapped "$BACKDROP" &&
        xprop -id "$(window_id "$1")" -notype _NET_WM_STATE | grep -qw _NET_WM_STATE_FOCUSED
}

# stacked_above TITLE BACKDROP: TITLE is viewable and, among the clients the window manager
# stacks, stands above BACKDROP (or BACKDROP is not viewable).
stacked_above() {
    local list
    list=$("$X11_TEST_TOOL" stacking)
    grep -qx "$1" <<<"$list" || return 1
    grep -qx "$2" <<<"$list" || return 0
    local above
    above=$(awk -v a="$1" -v b="$2" '$0 == b { seen_b = NR } $0 == a { seen_a = NR }
        END { print (seen_a > seen_b) ? "yes" : "no" }' <<<"$list")
    [[ $above == yes ]]
}

# screen_black NAME: the whole screen is black (where no screenshot can be taken: the
# backdrop is viewable, covers the screen and no other client stands above it).
screen_black() {
    if takes_screenshots; then
        shoot "$1" && [[ $(pixels_of 000000 "$SHOTS/$1.png") == $(all_pixels) ]]
        return
    fi
    window_mapped "$BACKDROP" || return 1
    [[ $(xwininfo -name "$BACKDROP" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print w "x" h }') == $(screen_size) ]] || return 1
    [[ $("$X11_TEST_TOOL" stacking | grep -v ' (unmapped)$' | tail -n 1) == "$BACKDROP" ]]
}

# window_seen TITLE RRGGBB NAME: the window shows whole in its colour (240x160 pixels at
# least), or stands above the backdrop where no screenshot can be taken.
window_seen() {
    if takes_screenshots; then
        shoot "$3" && (($(pixels_of "$2" "$SHOTS/$3.png") >= 240 * 160))
        return
    fi
    window_mapped "$1" && stacked_above "$1" "$BACKDROP"
}

# box_seen TITLE NAME: the box's grey face shows (most of it: its text and button are drawn
# on it), or it stands above the backdrop.
box_seen() {
    if takes_screenshots; then
        local size
        size=$(xwininfo -name "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w * h }')
        shoot "$2" && (($(pixels_of D4D4D4 "$SHOTS/$2.png") >= size / 2))
        return
    fi
    window_mapped "$1" && stacked_above "$1" "$BACKDROP"
}
