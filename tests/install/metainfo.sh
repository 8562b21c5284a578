#!/bin/bash
# The AppStream metainfo: appstreamcli validates it with no error and no warning (hints, which
# only suggest, are shown); its name, icon and categories are the desktop entry's; and its
# releases are the changelog's entries, in the same order, each with the same version, date
# and items, so that a new changelog entry without its release (or the other way round) fails.
# Usage: metainfo.sh METAINFO DESKTOP_FILE CHANGELOG
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs appstreamcli dpkg-parsechangelog

METAINFO=$1
DESKTOP=$2
CHANGELOG=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

appstreamcli validate --no-net --pedantic "$METAINFO" || fail "appstreamcli rejects ${METAINFO##*/}"

# The desktop entry appstreamcli would make from the metainfo holds the metainfo's name, icon
# and categories as desktop keys; the order of the categories does not matter. Only the main
# group counts: an action's Name is the action's.
desktop_keys() {
    awk -F= '/^\[/ { main = ($0 == "[Desktop Entry]"); next }
        !main { next }
        $1 == "Name" || $1 == "Icon" { print }
        $1 == "Categories" {
            n = split($2, c, ";")
            for (i = 1; i <= n; i++) if (c[i] != "") print "Category=" c[i]
        }' "$1" | sort
}
appstreamcli make-desktop-file --exec rerazoz "$METAINFO" "$WORK/from-metainfo.desktop" \
    >/dev/null || fail "appstreamcli can't read ${METAINFO##*/}"
diff <(desktop_keys "$DESKTOP") <(desktop_keys "$WORK/from-metainfo.desktop") >&2 ||
    fail "name, icon or categories differ (< ${DESKTOP##*/}, > ${METAINFO##*/})"

# Both sides as one line "release VERSION DATE" per release, then one line "- TEXT" per item
# with its wrapping undone. A changelog entry's date is the calendar day it names, in its
# own time zone; its "[ Name ]" lines, which only say who made the changes, and its blank
# lines are left out.
changelog_releases() {
    dpkg-parsechangelog -l "$1" --all --format rfc822 | awk '
        function flush() { if (item != "") print "-" item; item = "" }
        /^Version: / { version = $2 }
        /^Date: / {
            day = $3; year = $5
            month = (index("JanFebMarAprMayJunJulAugSepOctNovDec", $4) + 2) / 3
        }
        /^Changes:/ {
            flush()
            printf "release %s %04d-%02d-%02d\n", version, year, month, day
            header = 1
            next
        }
        /^ / && header { header = 0; next }
        /^ \.$/ || /^ +\[ .* \]$/ { next }
        /^ +\* / { flush(); sub(/^ +\*/, ""); item = $0; gsub(/ +/, " ", item); next }
        /^ +[^ ]/ { line = $0; gsub(/ +/, " ", line); item = item line }
        END { flush() }'
}
metainfo_releases() {
    appstreamcli metainfo-to-news --format text "$1" "$WORK/news.txt" >/dev/null ||
        fail "appstreamcli can't list the releases of ${1##*/}"
    awk '
        function flush() { if (item != "") print "-" item; item = "" }
        /^Version / { flush(); version = $2 }
        /^Released: / { print "release " version " " $2 }
        /^ \* / { flush(); sub(/^ \*/, ""); item = $0; gsub(/ +/, " ", item); next }
        /^   [^ ]/ { line = $0; gsub(/ +/, " ", line); item = item line }
        END { flush() }' "$WORK/news.txt"
}
changelog_releases "$CHANGELOG" >"$WORK/changelog.txt"
metainfo_releases "$METAINFO" >"$WORK/metainfo.txt"
grep -q '^release ' "$WORK/changelog.txt" || fail "no entry read from ${CHANGELOG##*/}"
diff "$WORK/changelog.txt" "$WORK/metainfo.txt" >&2 ||
    fail "the releases differ from the changelog (< ${CHANGELOG##*/}, > ${METAINFO##*/})"
echo "PASS: ${METAINFO##*/} is valid and agrees with ${DESKTOP##*/} and ${CHANGELOG##*/}"
