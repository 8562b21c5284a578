#!/bin/bash
# The boxes in the player's language on a headless Wayland compositor with XWayland, with the
# launcher installed from the build as a player installs it: for each language of the
# catalogs, a player whose LANG is that language's locale meets the box of a missing menu
# program at the desktop's text size of 96 and of 192 dpi (Xft.dpi on XWayland's display) on
# a 1920x1080 output. Each box must be seen (its grey face on the compositor's screenshot,
# SHOT_DIR/COMPOSITOR/LANGUAGE-DPI.png) under its translated title (_NET_WM_NAME), go at a
# close request and leave the session's log in English.
# Usage: boxes_in_languages_on_compositor.sh COMPOSITOR BUILD_DIR X11_TEST_TOOL SHOT_DIR
# Skipped (77) where the compositor, a tool, localedef or gettext is not installed.
set -u
here=${0%/*}
# shellcheck source=tests/wayland/compositors.sh
. "$here/compositors.sh"
# shellcheck source=tests/support/languages.sh
. "$here/../support/languages.sh"

COMPOSITOR=$1
BUILD=$2
X11_TEST_TOOL=$3
SHOTS=$4/$COMPOSITOR
programs=$(compositor_programs "$COMPOSITOR")
[[ -n $programs ]] || { echo "unknown compositor $COMPOSITOR (one of: $WAYLAND_COMPOSITORS)"; exit 2; }
# shellcheck disable=SC2086  # one word per program
require_programs $programs setpriv unshare xprop xwininfo xhost xdotool xrdb convert cmake \
    localedef gettext
enter_private_namespaces "$0" "$@"

# shellcheck source=tests/wayland/screen_checks.sh
. "$here/screen_checks.sh"
# shellcheck source=tests/wayland/checks.sh
. "$here/checks.sh"

WORK=$(mktemp -d)
chmod 0755 "$WORK"
LAUNCHER_PID=
FAILED=0
cleanup() {
    [[ -n $LAUNCHER_PID ]] && kill "$LAUNCHER_PID" 2>/dev/null
    stop_compositor
    rm -rf "$WORK"
}
trap cleanup EXIT

# The box's grey face covers most of the box on the compositor's screenshot NAME.
face_seen() {
    local id=$1 size
    size=$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w * h }')
    if takes_screenshots; then
        shoot "$2" && (($(pixels_of D4D4D4 "$SHOTS/$2.png") >= size / 2))
        return
    fi
    xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}

# language_session LANGUAGE LOCALE DPI: the box of a missing menu program for that player.
language_session() {
    local name=$1-$3 root=$WORK/$1-$3/Rerazoz title="Rerazoz: the menu program can't be started"
    local shown id
    shown=$(in_language "$2" "$WORK/prefix" "$title")
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
        "$root" >"$WORK/registry.reg"
    (cd "$root" && exec env XDG_STATE_HOME="$WORK/state" RERAZOZ_REGISTRY="$WORK/registry.reg" \
        HOME="$WORK/home" LANG="$2.UTF-8" LANGUAGE= LC_ALL= LC_MESSAGES= \
        "$WORK/prefix/bin/rerazoz" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
    if ! wait_until 150 dialog_window "$shown"; then
        check "$name: the box \"$shown\" is mapped" false
        kill "$LAUNCHER_PID" 2>/dev/null
        return
    fi
    id=$(dialog_window "$shown")
    check "$name: the box \"$shown\" is seen" wait_until 30 face_seen "$id" "$name"
    "$X11_TEST_TOOL" close-request "$shown"
    check "$name: a close request answers it" wait_until 50 launcher_gone
    wait "$LAUNCHER_PID"
    check "$name: the session ends with status 0" test $? -eq 0
    LAUNCHER_PID=
    check "$name: the log names the box in English" \
        grep -qF "box \"$title\" shown" "$WORK/state/rerazoz/session.log"
    if [[ $shown != "$title" ]]; then
        check "$name: the log holds no translation" \
            test -z "$(grep -F "$shown" "$WORK/state/rerazoz/session.log")"
    fi
}

mkdir -p "$SHOTS" "$WORK/home"
install_for_players "$BUILD" "$WORK/prefix" || { echo "FAIL: cmake --install failed"; exit 1; }
make_player_locales "$WORK/locales" ||
    { echo "FAIL: localedef could not make the players' locales"; exit 1; }
SCREEN_WIDTH=1920 SCREEN_HEIGHT=1080
start_compositor "$COMPOSITOR" "$WORK/compositor" ||
    { echo "FAIL: $COMPOSITOR did not come up: $(tail -n 5 "$WORK/compositor/compositor.log")"; exit 1; }
echo "$COMPOSITOR up on DISPLAY $DISPLAY ($(screen_size))"
for dpi in 96 192; do
    printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge - ||
        { echo "FAIL: xrdb could not set Xft.dpi"; exit 1; }
    for pair in $PLAYER_LOCALES; do
        language_session "${pair%%:*}" "${pair#*:}" "$dpi"
    done
    xrdb -nocpp -remove
done
[[ $FAILED -eq 0 ]] && echo "PASS ($COMPOSITOR)"
exit "$FAILED"
