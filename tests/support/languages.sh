# shellcheck shell=bash
# The launcher as a player of each language runs it: installed from the build (so it finds its
# catalogs as an installed launcher does), in a locale made with localedef (LOCPATH names
# them, so the machine needs only the locales package's sources), with the box's expected
# words from the installed catalogs through gettext(1). Sourced after skips.sh, not run.

# The languages of the catalogs with the locale a desktop of each sets, English first.
PLAYER_LOCALES="en:en_US de:de_DE fr:fr_FR es:es_ES it:it_IT pl:pl_PL ru:ru_RU"

# install_for_players BUILD PREFIX: the build installed under PREFIX, without root.
install_for_players() {
    cmake --install "$1" --prefix "$2" >"$2.install.log" 2>&1 ||
        { cat "$2.install.log"; return 1; }
}

# make_player_locales DIR: each locale of PLAYER_LOCALES in DIR as NAME.utf8, the name the
# C library looks for under either spelling of the character set; exports LOCPATH.
make_player_locales() {
    local pair
    mkdir -p "$1"
    for pair in $PLAYER_LOCALES; do
        [[ -d $1/${pair#*:}.utf8 ]] && continue
        localedef -i "${pair#*:}" -f UTF-8 "$1/${pair#*:}.utf8" >/dev/null 2>&1 || return 1
    done
    export LOCPATH=$1
}

# in_language LOCALE PREFIX TEXT: TEXT as the launcher installed under PREFIX shows it to a
# player whose LANG is LOCALE.UTF-8.
in_language() {
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$1.UTF-8" TEXTDOMAINDIR="$2/share/locale" \
        gettext rerazoz "$3"
}

# dialog_window NAME: the launcher's box (a dialog window of class Rerazoz) whose _NET_WM_NAME
# is NAME, UTF-8; its id, or nothing.
dialog_window() {
    local id
    for id in $(xdotool search --classname rerazoz 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
            continue
        [[ $(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null) == \
            "_NET_WM_NAME = \"$1\"" ]] && { echo "$id"; return 0; }
    done
    return 1
}
