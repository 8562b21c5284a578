#!/bin/bash
# The translations in po/: rerazoz.pot is what xgettext makes of the marked texts now (a text
# added or changed without `cmake --build BUILD --target rerazoz-po` fails here), and each
# language of LINGUAS translates every one of its texts, none left fuzzy, untranslated or
# obsolete, each passing msgfmt's check of its placeholders.
# Usage: translations.sh SOURCE_DIR VERSION
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs xgettext msgfmt msgcmp msgattrib cmake

SOURCE=$1
VERSION=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake -DSOURCE_DIR="$SOURCE" -DOUTPUT="$WORK/rerazoz.pot" -DXGETTEXT="$(command -v xgettext)" \
    -DVERSION="$VERSION" -P "$SOURCE/po/update_pot.cmake" >"$WORK/xgettext.log" 2>&1 ||
    { cat "$WORK/xgettext.log"; fail "xgettext could not make the template"; }
# The date it was made on is the one line that may differ.
diff <(grep -v '^"POT-Creation-Date:' "$SOURCE/po/rerazoz.pot") \
    <(grep -v '^"POT-Creation-Date:' "$WORK/rerazoz.pot") >&2 ||
    fail "po/rerazoz.pot is not current (< checked in, > made now): cmake --build BUILD --target rerazoz-po"

languages=$(grep -E '^[a-z]' "$SOURCE/po/LINGUAS")
[[ -n $languages ]] || fail "po/LINGUAS names no language"
for language in $languages; do
    po=$SOURCE/po/$language.po
    [[ -f $po ]] || fail "po/LINGUAS names $language, which has no $language.po"
    msgcmp "$po" "$SOURCE/po/rerazoz.pot" 2>&1 || fail "$language.po lacks texts of the template"
    statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) ||
        { echo "$statistics"; fail "msgfmt rejects $language.po"; }
    [[ $statistics =~ ^[0-9]+\ translated\ messages?\.$ ]] ||
        fail "$language.po: $statistics"
    [[ -z $(msgattrib --only-obsolete "$po") ]] || fail "$language.po keeps obsolete texts"
    echo "ok: $language: $statistics"
done
echo "PASS: the template is current and every language translates all of it"
