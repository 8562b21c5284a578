#!/bin/bash
# `cmake --install` of the build into a scratch DESTDIR under an unusual prefix, without root:
# exactly the files of installed-files.txt land there, the desktop entry names the installed
# program and icon, the metainfo's desktop entry is the installed one, the manual pages read
# without a warning, and the installed launcher plays the demo session
# (tools/demo-session.txt; demo-session.expected is what it gives).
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
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[[ -x $TREE/bin/$exec_name ]] || fail "the desktop entry starts \"$exec_name\", not installed"
icon="$TREE/share/icons/hicolor/32x32/apps/$icon_name.png"
[[ -f $icon ]] || fail "the desktop entry's icon \"$icon_name\" is not in hicolor/32x32"
# A PNG's IHDR chunk holds its width and height as big-endian 32-bit numbers at byte 16.
size=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
[[ $size == 0000002000000020 ]] || fail "the hicolor/32x32 icon is not 32x32 (IHDR $size)"

# appstreamcli finds the metainfo in share/metainfo and the desktop entry it launches in
# share/applications, both under this prefix.
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net "$TREE" || fail "appstreamcli rejects the installed tree"
else
    echo "note: appstream is not installed; the installed metainfo was not checked"
fi

if command -v man >/dev/null 2>&1; then
    for page in "$TREE"/share/man/man*/*.gz; do
        # man-db's own check, as lintian runs it: every groff warning is printed.
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "${page##*/}: $warnings"
    done
else
    echo "note: man-db is not installed; the manual pages were not rendered"
fi

mkdir "$WORK/play"
play_demo_session "$TREE/bin" "$TREE/bin" "$TREE/share/doc/rerazoz" "$STANDIN" "$SESSION" \
    "$here/demo-session.expected" "$WORK/play"
echo "PASS: installed into DESTDIR $WORK/dest, prefix $PREFIX; the demo session played"
