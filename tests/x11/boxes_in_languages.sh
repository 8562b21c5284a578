#!/bin/bash
# The boxes in the player's language under a real window manager on a private Xvfb, with the
# launcher installed from the build as a player installs it: for each language of the
# catalogs, a player whose LANG is that language's locale meets the box of a missing menu
# program at the desktop's text size of 96 and of 192 dpi on a 1920x1080 screen; then, in
# German, whose words are the longest, the other boxes on the 800x600 screen of an old game.
# Each box must appear with its translated title (_NET_WM_NAME, UTF-8; WM_NAME holds Latin-1),
# take Return, and leave the session's log in English: its title there, and no translation.
# Screenshots: SCREENSHOT_DIR/WM-LANGUAGE-DPI.png and WM-de-BOX.png (the registry alarm, the
# game's folder, Wine, Wine that fails at once, a damaged program, a game that keeps ending, a
# setting).
# Usage: boxes_in_languages.sh WM BUILD_DIR SCREENSHOT_DIR
# Skipped (77) where WM, Xvfb, an X tool, localedef or gettext is not installed.
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
. "${0%/*}/desktop_checks.sh"
. "${0%/*}/../support/languages.sh"

WM=$1
BUILD=$2
SHOTS=$3
program=$(window_manager_program "$WM")
[ -n "$program" ] || { echo "unknown window manager $WM (one of: $DESKTOP_WINDOW_MANAGERS)"; exit 2; }
require_programs Xvfb xprop xwininfo xdotool xrdb import cmake localedef gettext "$program"

WORK=$(mktemp -d)
LAUNCHER_PID=
cleanup() {
    stop_launcher
    stop_window_manager
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$SHOTS" "$WORK/home"
install_for_players "$BUILD" "$WORK/prefix" || fail "cmake --install failed"
LAUNCHER=$WORK/prefix/bin/rerazoz
make_player_locales "$WORK/locales" || fail "localedef could not make the players' locales"
LOG=$WORK/state/rerazoz/session.log
MENU_BOX="Rerazoz: the menu program can't be started"

# fresh_install CASE: an install root of the case's own with DATA and the graphics settings
# file, and a registry file that names it. Prints the root.
fresh_install() {
    local root=$WORK/$1/Rerazoz
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    write_registry_file "$root" key
    echo "$root"
}

# box_session NAME LOCALE TITLE ROOT [VARIABLE=VALUE...]: a session in ROOT for a player of
# LOCALE; its box, titled TITLE in English, is seen in that language, shot as NAME and
# answered with Return; the log keeps the English title and no translated one.
box_session() {
    local name=$1 locale=$2 title=$3 root=$4 shown id
    shift 4
    shown=$(in_language "$locale" "$WORK/prefix" "$title")
    # The registry alarm keeps its caption in every language.
    [[ $locale == en_US || $title == Menusystem-Alarm || $shown != "$title" ]] ||
        fail "$name: no translation of \"$title\""
    start_launcher "$root" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        WINEPREFIX="$WORK/home/.wine" LANG="$locale.UTF-8" LANGUAGE= LC_ALL= LC_MESSAGES= "$@"
    wait_until 150 dialog_window "$shown" ||
        fail "$WM, $name: no box \"$shown\"; standard error: $(cat "$WORK/stderr")"
    id=$(dialog_window "$shown")
    [[ $(xprop -id "$id" WM_NAME) == 'WM_NAME(STRING) = "'[RM]* ]] ||
        fail "$WM, $name: WM_NAME: $(xprop -id "$id" WM_NAME)"
    sleep 0.5 # drawn
    import -window root "$SHOTS/$WM-$name.png" || fail "no screenshot"
    xdotool key Return
    expect_launcher_ends "$WM, $name: after Return on the box"
    grep -qF "box \"$title\" shown" "$LOG" ||
        fail "$WM, $name: the log does not name the box in English"
    if [[ $shown != "$title" ]] && grep -qF "$shown" "$LOG"; then
        fail "$WM, $name: the log holds the translated title \"$shown\""
    fi
    echo "ok: $WM, $name: \"$shown\""
}

XVFB_SCREEN=1920x1080x24 start_xvfb || fail "no Xvfb server of 1920x1080 came up"
start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
    fail "$WM did not come up: $(tail -n 5 "$WORK/wm.log")"
for dpi in 96 192; do
    printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge - || fail "xrdb could not set Xft.dpi"
    for pair in $PLAYER_LOCALES; do
        language=${pair%%:*}
        box_session "$language-$dpi" "${pair#*:}" "$MENU_BOX" "$(fresh_install "$language-$dpi")"
    done
    xrdb -nocpp -remove
done

# The German boxes on the screen an old game leaves behind.
stop_window_manager
stop_xvfb
start_xvfb || fail "no Xvfb server of 800x600 came up"
start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
    fail "$WM did not come up on 800x600: $(tail -n 5 "$WORK/wm.log")"

root=$(fresh_install alarm)
write_registry_file "$root" nokey
box_session de-alarm de_DE "Menusystem-Alarm" "$root"
root=$(fresh_install moved)
write_registry_file "$WORK/moved/Elsewhere" key
box_session de-folder de_DE "Rerazoz: the game's folder can't be opened" "$root"
root=$(fresh_install no-wine)
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } >"$root/MYMENU.EXE"
box_session de-wine de_DE "Rerazoz: Wine is needed" "$root" RERAZOZ_WINE="$WORK/no-wine-here"
# A stand-in Wine that fails at once, as one without its 32-bit part does, in a prefix made
# already (the launcher would make a missing one).
root=$(fresh_install wine-fails)
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } >"$root/MYMENU.EXE"
printf '#!/bin/sh\necho "0024:err:module:import_dll Library KERNEL32.dll (which is needed by L\\"C:\\\\windows\\\\system32\\\\start.exe\\") not found" >&2\nexit 1\n' \
    >"$WORK/wine-fails/wine"
chmod +x "$WORK/wine-fails/wine"
mkdir -p "$WORK/home/.wine" && : >"$WORK/home/.wine/system.reg"
box_session de-wine-fails de_DE "Rerazoz: Wine could not run the game" "$root" \
    RERAZOZ_WINE="$WORK/wine-fails/wine"
rm -r "$WORK/home/.wine"
root=$(fresh_install damaged)
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x00\x10\x00\x00'; } >"$root/MYMENU.EXE"
box_session de-damaged de_DE "Rerazoz: a game program is damaged" "$root"
root=$(fresh_install spinning)
printf '#!/bin/sh\nexit 0\n' >"$root/mymenu" && chmod +x "$root/mymenu"
printf '[MenuSystem]\r\nRestart=YES\r\n' >"$root/DATA/VT_MENUSYSTEM.INI"
box_session de-spinning de_DE "Rerazoz: the game keeps ending at once" "$root"
root=$(fresh_install setting)
mkdir -p "$WORK/home/.config/rerazoz"
printf '[Wine]\r\nDesktop=1024x768x\r\n' >"$WORK/home/.config/rerazoz/settings.ini"
box_session de-setting de_DE "Rerazoz: a setting can't be used" "$root"
rm "$WORK/home/.config/rerazoz/settings.ini"
echo "PASS ($WM)"
