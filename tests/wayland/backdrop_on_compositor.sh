#!/bin/bash
# The backdrop on a headless Wayland compositor with XWayland, as a player sees it. One
# session runs two children, the set-up program and the menu program, each an X11 test child
# with a window of its own colour, the second one full screen as a game asks; a second session meets Windows programs without Wine and
# shows the box that says so; a third has no menu program at all and shows, after the display
# is put back and while the backdrop is still up, the box that ends a session that could not
# play; a fourth, where Wine and MinGW-w64 are installed, runs a Windows child with a white
# window (tests/wine/window_child.cpp) through Wine, at the first start of a prefix (the
# launcher's notice and Wine's own dialog are seen while the launcher makes it); a fifth holds
# the launcher right after the child's start (an LD_PRELOAD library), while the child's window
# opens; last, the box for a folder named in accented and Cyrillic letters at the desktop's
# text size of 96 and of 192 dpi (Xft.dpi, set with xrdb on XWayland's display), on a 1920x1080
# output under weston and sway.
# Checked:
#  - before a child's window opens, and between the two children, the screen is black;
#  - another program's window, mapped while the child has none, leaves the backdrop up;
#  - a window the child maps while the launcher is held after the start is seen;
#  - each child's window is seen whole, in its colour, and is the active window with the input
#    focus;
#  - each box is seen (its grey face), is active with the input focus, and a click on its OK
#    button answers it (a close request where the compositor has no pointer);
#  - at a prefix's first start, the launcher's notice and Wine's own dialog are seen, and the
#    notice is gone once the child's window is up;
#  - after the session no backdrop is left.
# Seen means on the compositor's own screenshot (grim on wlroots, weston-screenshooter on
# weston); mutter and KWin take none headless, so there the window manager's own record
# decides: the window is viewable and stands above the backdrop in _NET_CLIENT_LIST_STACKING.
# Prints one line per check and fails when one failed.
# Usage: backdrop_on_compositor.sh COMPOSITOR LAUNCHER X11_TEST_CHILD X11_TEST_TOOL SPAWN_DELAY
#        SHOT_DIR
# Skipped (77) where the compositor or a tool is not installed.
set -u
here=${0%/*}
# shellcheck source=tests/wayland/compositors.sh
. "$here/compositors.sh"

COMPOSITOR=$1
LAUNCHER=$2
X11_CHILD=$3
X11_TEST_TOOL=$4
SPAWN_DELAY=$5
SHOTS=$6/$COMPOSITOR
programs=$(compositor_programs "$COMPOSITOR")
[[ -n $programs ]] || { echo "unknown compositor $COMPOSITOR (one of: $WAYLAND_COMPOSITORS)"; exit 2; }
# shellcheck disable=SC2086  # one word per program
require_programs $programs setpriv unshare xprop xwininfo xhost xdotool xrdb convert
enter_private_namespaces "$0" "$@"

# shellcheck source=tests/wayland/screen_checks.sh
. "$here/screen_checks.sh"
# shellcheck source=tests/wayland/checks.sh
. "$here/checks.sh"

BACKDROP="Rerazoz Version 0.9"
CHILD="x11 test child"
WINE_BOX="Rerazoz: Wine is needed"
NOTICE="Rerazoz: preparing Wine"
WINE_DIALOG="Wine"
END_BOX="Rerazoz: the menu program can't be started"
FIRST_COLOUR=FF0000
SECOND_COLOUR=00FF00
WORK=$(mktemp -d)
# The compositor's user reaches its own directory in it.
chmod 0755 "$WORK"
LAUNCHER_PID=
STRANGER_PID=
FAILED=0

cleanup() {
    [[ -n $LAUNCHER_PID ]] && kill "$LAUNCHER_PID" 2>/dev/null
    [[ -n $STRANGER_PID ]] && kill "$STRANGER_PID" 2>/dev/null
    touch "$WORK"/ctl/*/blank.go "$WORK"/ctl/*/window.go 2>/dev/null
    stop_compositor
    rm -rf "$WORK"
}
trap cleanup EXIT

# child_script NAME DIR COLOUR: the install root's program NAME, the X11 test child steered
# through DIR and painted COLOUR.
child_script() {
    mkdir -p "$2"
    printf '#!/bin/sh\nRRZ_X11_CHILD_DIR=%s RRZ_X11_CHILD_COLOUR=%s exec %s\n' "$2" "$3" \
        "$X11_CHILD" >"$1"
    chmod +x "$1"
}

registry_file() {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
        "$1" >"$WORK/registry.reg"
}

start_launcher() {
    (cd "$1" && exec env XDG_STATE_HOME="$WORK/state" RERAZOZ_REGISTRY="$WORK/registry.reg" \
        "${@:2}" "$LAUNCHER" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
}

# The launcher's status once it has ended; one that still runs after ten seconds waits for
# something no one sees (a hidden box), and is ended.
end_launcher() {
    if ! wait_until 100 launcher_gone; then
        kill "$LAUNCHER_PID"
        wait "$LAUNCHER_PID"
        LAUNCHER_PID=
        return 1
    fi
    wait "$LAUNCHER_PID"
    local status=$?
    LAUNCHER_PID=
    return "$status"
}

# child_window CTL COLOUR NAME: the child steered through CTL opens its window; checked.
child_window() {
    touch "$1/with_window" "$1/blank.go"
    if ! wait_until 100 exists "$1/window.ready"; then
        check "$3: the child's window opens" false
        return
    fi
    check "$3: the child's window is seen" wait_until 30 window_seen "$CHILD" "$2" "$3"
    focus_check "$3: the child's window is active" active_is "$CHILD"
    focus_check "$3: it has the input focus" focus_is "$CHILD"
}

# focus_check WHAT COMMAND...: a check of the focus, where this compositor gives a focus at all.
focus_check() {
    if [[ $FOCUS_GIVEN == yes ]]; then
        # Ten seconds: under the load of the whole suite beside it, cage has been seen to give
        # a new window the focus more than three seconds after its map.
        check "$1" wait_until 100 "${@:2}"
    else
        echo "n/a  $COMPOSITOR: $1 (no window gets the focus here, as the control run shows)"
    fi
}

# The backdrop stays up while another program, no child of the launcher's, has a window mapped.
stranger_leaves_the_backdrop() {
    "$X11_TEST_TOOL" window "a stranger" &
    STRANGER_PID=$!
    if wait_until 50 window_mapped "a stranger"; then
        sleep 1
        check "another program's window: the backdrop stays" window_mapped "$BACKDROP"
    else
        check "another program's window opens" false
    fi
    kill "$STRANGER_PID"
    wait "$STRANGER_PID" 2>/dev/null
    STRANGER_PID=
}

# The launcher held for 0.4 s after each start, as a debugger stopped there would, while the
# child's window opens at once.
held_session() {
    local root=$WORK/held ctl=$WORK/ctl/held
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    child_script "$root/mymenu" "$ctl" "$FIRST_COLOUR"
    touch "$ctl/with_window" "$ctl/blank.go"
    registry_file "$root"
    start_launcher "$root" LD_PRELOAD="$SPAWN_DELAY" RRZ_SPAWN_DELAY_MS=400
    if wait_until 100 exists "$ctl/window.ready"; then
        check "held: the child's window is seen" wait_until 30 window_seen "$CHILD" \
            "$FIRST_COLOUR" held
    else
        check "held: the child's window opens" false
    fi
    touch "$ctl/window.go"
    check "held: the session ends with status 0" end_launcher
}

# The control run: the X11 test child alone, with no launcher. Headless weston has no keyboard
# and no pointer in its seat, so no window there ever gets the focus; the focus checks follow
# what it does, and the box is answered by the close request of its title bar instead.
control_run() {
    local ctl=$WORK/ctl/alone
    mkdir -p "$ctl"
    touch "$ctl/with_window" "$ctl/blank.go"
    RRZ_X11_CHILD_DIR=$ctl "$X11_CHILD" &
    local child=$!
    FOCUS_GIVEN=no
    if wait_until 100 exists "$ctl/window.ready" && wait_until 30 active_is "$CHILD"; then
        FOCUS_GIVEN=yes
    fi
    touch "$ctl/window.go"
    wait "$child"
    echo "control: the child alone gets the focus: $FOCUS_GIVEN"
}

# click_ok TITLE: a click on the box's OK button (80x24, centred, 12 pixels above its bottom, at
# 96 dpi; SCALE times that at SCALE times 96).
click_ok() {
    local id width height
    id=$(window_id "$1")
    read -r width height < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print w, h }')
    xdotool mousemove --window "$id" $((width / 2)) $((height - 24 * ${SCALE:-1})) click 1
}

# box_answered TITLE NAME: the launcher's box TITLE is seen (screenshot NAME), is active where
# the compositor gives the focus, and is answered: a click on OK, or a close request where the
# compositor has no pointer.
box_answered() {
    if ! wait_until 100 window_mapped "$1"; then
        check "$2: the box is mapped" false
        return
    fi
    check "$2: the box is seen" wait_until 30 box_seen "$1" "$2"
    focus_check "$2: the box is active" box_active "$1"
    if [[ $FOCUS_GIVEN == yes ]] && ! active_is "$1" && box_active "$1"; then
        echo "note $COMPOSITOR: $2: _NET_ACTIVE_WINDOW still names the withdrawn backdrop"
    fi
    focus_check "$2: it has the input focus" focus_is "$1"
    if [[ $FOCUS_GIVEN == yes ]]; then
        click_ok "$1"
        check "$2: a click on OK answers it" wait_until 50 launcher_gone
    else
        # Without a pointer in its seat, XWayland under weston dies of an injected click.
        "$X11_TEST_TOOL" close-request "$1"
        check "$2: a close request answers it" wait_until 50 launcher_gone
    fi
    check "$2: the X display is still there" xprop -root _NET_SUPPORTING_WM_CHECK
}

# notice_seen NAME: the launcher's notice is mapped and seen as a box is.
notice_seen() { window_mapped "$NOTICE" && box_seen "$NOTICE" "$1"; }

# wine_dialog_seen NAME: Wine's own dialog of a prefix being made shows (its face, Wine's
# button face, on most of its 300x75 pixels: Wine draws it at a size of its own, even where
# cage makes its window the output's), or stands above the backdrop.
wine_dialog_seen() {
    window_mapped "$WINE_DIALOG" || return 1
    if takes_screenshots; then
        shoot "$1" && (($(pixels_of D4D0C8 "$SHOTS/$1.png") >= 300 * 75 * 2 / 3))
        return
    fi
    stacked_above "$WINE_DIALOG" "$BACKDROP"
}

# wine_session: the window child as MYMENU.EXE, found through the install key and started
# through Wine at the first start of a prefix of the test's own: the launcher makes the prefix,
# its notice up meanwhile, and both the notice and Wine's own dialog are seen; then the child's
# window is.
wine_session() {
    local root=$WORK/wine-game ctl=$WORK/ctl/wine
    mkdir -p "$root/DATA" "$ctl"
    : >"$root/DATA/SETTING.HAL"
    if ! i686-w64-mingw32-g++ -std=c++20 -O2 -mwindows -static -o "$root/MYMENU.EXE" \
        "$here/../wine/window_child.cpp"; then
        check "the window child builds" false
        return
    fi
    export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    registry_file "$root"
    start_launcher "$root" RRZ_WINDOW_CHILD_DIR="Z:${ctl//\//\\}" RERAZOZ_TRACE=1
    check "first start: the notice is seen" wait_until 50 notice_seen first-start-notice
    check "first start: Wine's dialog is seen" wait_until 300 wine_dialog_seen first-start-wine
    if wait_until 1200 exists "$ctl/window.ready"; then
        check "first start: the notice is gone" no_window "$NOTICE"
        check "wine: the child's window is seen" wait_until 30 window_seen "window test child" \
            FFFFFF wine
        focus_check "wine: the child's window is active" active_is "window test child"
        focus_check "wine: it has the input focus" focus_is "window test child"
    else
        check "wine: the child's window opens" false
    fi
    touch "$ctl/window.go"
    check "wine: the session ends with status 0" end_launcher
    check "wine: after the session: no backdrop" wait_until 30 no_window "$BACKDROP"
    check "first start: the log says how long it took" \
        grep -q "Wine prefix \"$WINEPREFIX\" made in [0-9.]* s" "$WORK/state/rerazoz/session.log"
    wineserver -k 2>/dev/null
}

mkdir -p "$SHOTS"
start_compositor "$COMPOSITOR" "$WORK/compositor" ||
    { echo "FAIL: $COMPOSITOR did not come up: $(tail -n 5 "$WORK/compositor/compositor.log")"; exit 1; }
echo "$COMPOSITOR up on DISPLAY $DISPLAY ($(screen_size))"

control_run

echo "--- two children"
root=$WORK/game
mkdir -p "$root/DATA"
child_script "$root/3d_Eriruvu_Vudozo" "$WORK/ctl/first" "$FIRST_COLOUR"
child_script "$root/mymenu" "$WORK/ctl/second" "$SECOND_COLOUR"
registry_file "$root"
start_launcher "$root" RERAZOZ_TRACE=1
if wait_until 100 exists "$WORK/ctl/first/blank.ready"; then
    check "before the first window: the screen is black" wait_until 30 screen_black blank
    stranger_leaves_the_backdrop
    child_window "$WORK/ctl/first" "$FIRST_COLOUR" first
    touch "$WORK/ctl/first/window.go"
    if wait_until 100 exists "$WORK/ctl/second/blank.ready"; then
        if [[ $COMPOSITOR == cage ]]; then
            # cage now and then keeps showing the last picture of the first child's window when
            # the backdrop comes back as that window goes (never seen when the window goes
            # with nothing coming after it): told, not checked (docs/wayland.md).
            wait_until 30 screen_black between && note=black || note="not black"
            echo "note $COMPOSITOR: between the children: the screen is $note"
        else
            check "between the children: the screen is black" wait_until 30 screen_black between
        fi
        touch "$WORK/ctl/second/full_screen"
        child_window "$WORK/ctl/second" "$SECOND_COLOUR" next
        touch "$WORK/ctl/second/window.go"
    else
        check "the next child starts" false
    fi
else
    check "the first child starts" false
fi
check "the session ends with status 0" end_launcher
check "after the session: no backdrop" wait_until 30 no_window "$BACKDROP"
case $COMPOSITOR in
weston | sway | cage)
    # Told by the window's owner (inside the window manager's frame on weston), not stepped
    # aside for a window whose owner can't be told.
    check "the child's window was told as the child's" \
        grep -q "of process .*, the child's: the backdrop steps aside" "$WORK/stderr"
    ;;
esac

echo "--- the box for the missing Wine"
windows_program() { { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\0\0\0PE\0\0\x4c\x01'; } >"$1"; }
root=$WORK/copied
mkdir -p "$root/DATA"
windows_program "$root/3D_ERIRUVU_VUDOZO.EXE"
registry_file "$root"
start_launcher "$root" RERAZOZ_WINE="$WORK/no-wine-here"
box_answered "$WINE_BOX" wine-box
check "the session ends with status 0" end_launcher
check "after the session: no backdrop" wait_until 30 no_window "$BACKDROP"

echo "--- the box at the end of a session that could not play"
root=$WORK/no-menu
mkdir -p "$root/DATA"
: >"$root/DATA/SETTING.HAL"
registry_file "$root"
start_launcher "$root"
box_answered "$END_BOX" end-box
check "end box: the session ends with status 0" end_launcher
check "end box: after the session: no backdrop" wait_until 30 no_window "$BACKDROP"

echo "--- the child's window opens while the launcher is held after the start"
held_session

# names_at DPI SIZE: the end box for a folder named in the player's language, at Xft.dpi DPI;
# the session's log must say that its text took SIZE (an extended regular expression: "27 px
# \(192 dpi" where the output holds the box at 192 dpi).
names_at() {
    local root="$WORK/Téléchargements/Jeux/Été/Игры-$1"
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    registry_file "$root"
    printf 'Xft.dpi:\t%s\n' "$1" | xrdb -nocpp -merge - ||
        { check "names-$1: xrdb sets Xft.dpi" false; return; }
    start_launcher "$root"
    SCALE=$(($1 / 96)) box_answered "$END_BOX" "names-$1"
    check "names-$1: the session ends with status 0" end_launcher
    check "names-$1: the box's text: $2" grep -qE "box: .* at $2" "$WORK/state/rerazoz/session.log"
    xrdb -nocpp -remove
}

echo "--- a Windows child under Wine"
if programs_for_part "the Windows child under $COMPOSITOR" wine wineboot wineserver \
    i686-w64-mingw32-g++; then
    wine_session
fi

echo "--- a folder named in the player's language, at 96 and 192 dpi"
# weston and sway start again on an output that holds the box at 192 dpi; the others keep
# theirs, on which the box's text is drawn smaller to fit.
big=no
if [[ $COMPOSITOR == weston || $COMPOSITOR == sway ]]; then
    stop_compositor
    SCREEN_WIDTH=1920 SCREEN_HEIGHT=1080
    if start_compositor "$COMPOSITOR" "$WORK/compositor-1080"; then
        echo "$COMPOSITOR up again on DISPLAY $DISPLAY ($(screen_size))"
        big=yes
    else
        check "$COMPOSITOR comes up on 1920x1080" false
    fi
fi
if [[ $big == yes || $COMPOSITOR != weston && $COMPOSITOR != sway ]]; then
    names_at 96 '13 px \(96 dpi, from Xft.dpi\)'
    if [[ $(screen_size) == 1920x1080 ]]; then
        names_at 192 '27 px \(192 dpi, from Xft.dpi\)'
    else
        names_at 192 '(1[4-9]|2[0-7]) px \([0-9.]+ dpi, from Xft.dpi\)'
    fi
fi

[[ $FAILED -eq 0 ]] && echo "PASS ($COMPOSITOR)"
exit "$FAILED"
