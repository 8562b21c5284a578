#!/bin/bash
# `cmake --install` of the build into a scratch DESTDIR under an unusual prefix, without root:
# exactly the files of installed-files.txt land there, the desktop entry names the installed
# programs by full path and the installed icon, whose theme holds it at each size, the catalogs
# and the entry's and the metainfo's translations are there for each language of po/LINGUAS,
# the metainfo's desktop entry is the installed one and the tree composes into a software
# catalogue without an error, the manual pages read without a warning, the installed launcher plays the demo session
# (tools/demo-session.txt; demo-session.expected is what it gives), and the entry's Graphics
# set-up action runs the set-up program alone.
# Usage: install_tree.sh BUILD_DIR STANDIN SESSION
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1

BUILD=$1
STANDIN=$2
SESSION=$3
PREFIX=/opt/rerazoz-test
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

DESTDIR="$WORK/dest" cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
check_installed_files "$WORK/dest" "${PREFIX#/}" bin
TREE="$WORK/dest$PREFIX"

entry="$TREE/share/applications/rerazoz.desktop"
check_translations "$TREE"
icon_name=$(desktop_key "$entry" "Desktop Entry" Icon)
for side in 32:00000020 64:00000040 128:00000080 256:00000100; do
    size=${side%%:*}
    icon="$TREE/share/icons/hicolor/${size}x$size/apps/$icon_name.png"
    [[ -f $icon ]] || fail "the desktop entry's icon \"$icon_name\" is not in hicolor/${size}x$size"
    # A PNG's IHDR chunk holds its width and height as big-endian 32-bit numbers at byte 16.
    ihdr=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
    [[ $ihdr == "${side#*:}${side#*:}" ]] ||
        fail "the hicolor/${size}x$size icon is not ${size}x$size (IHDR $ihdr)"
done

# appstreamcli finds the metainfo in share/metainfo and the desktop entry it launches in
# share/applications, both under this prefix.
if programs_for_part "the installed metainfo's check" appstreamcli; then
    appstreamcli validate-tree --no-net "$TREE" || fail "appstreamcli rejects the installed tree"
    check_compose "$WORK/dest" "$PREFIX" "$WORK/compose"
fi

if programs_for_part "the manual pages' rendering" man; then
    for page in "$TREE"/share/man/man*/*.gz; do
        # man-db's own check, as lintian runs it: every groff warning is printed.
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "${page##*/}: $warnings"
    done
fi

mkdir "$WORK/play"
play_demo_session "$TREE/bin" "$TREE/bin" "$TREE/share/doc/rerazoz" "$STANDIN" "$SESSION" \
    "$here/demo-session.expected" "$WORK/play"
mkdir "$WORK/setup"
check_setup_action "$entry" "$PREFIX/bin" "$TREE/bin" "$TREE/share/doc/rerazoz" "$STANDIN" \
    "$WORK/setup"
echo "PASS: installed into DESTDIR $WORK/dest, prefix $PREFIX; the demo session played," \
    "the Graphics set-up action ran the set-up alone"
