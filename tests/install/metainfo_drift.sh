#!/bin/bash
# metainfo.sh fails on each kind of drift between the metainfo, the desktop entry and the
# changelog: each case edits a copy of one of the three with sed and names the failure
# metainfo.sh must report. A check that passed because it read both sides as empty would
# show here.
# Usage: metainfo_drift.sh METAINFO DESKTOP_FILE CHANGELOG
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs appstreamcli dpkg-parsechangelog

declare -A original=([metainfo]=$1 [desktop]=$2 [changelog]=$3)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
declare -A copy=([metainfo]=$WORK/metainfo.xml [desktop]=$WORK/rerazoz.desktop
                 [changelog]=$WORK/changelog)

# file to edit :: sed script :: the failure metainfo.sh must report
next_entry='1i rerazoz (0.9.1) unstable; urgency=medium\n\n  * Next.\n\n -- A <a@example.org>  Sat, 19 Dec 2026 10:00:00 +0000\n'
cases=(
    "metainfo :: s|<name translate=\"no\">Rerazoz</name>|| :: appstreamcli rejects"
    "metainfo :: s|date=\"2026-12-18\"|date=\"2026-12-17\"| :: the releases differ"
    "desktop :: s|^Name=.*|Name=Other| :: name, icon or categories differ"
    "desktop :: s|^Icon=.*|Icon=other| :: name, icon or categories differ"
    "desktop :: s|^Categories=.*|Categories=Game;StrategyGame;| :: name, icon or categories differ"
    "changelog :: 1s|(0\\.9\\.0)|(0.9.1)| :: the releases differ"
    "changelog :: s|Fri, 18 Dec 2026|Sat, 19 Dec 2026| :: the releases differ"
    "changelog :: s|its AppStream metainfo|its metainfo| :: the releases differ"
    "changelog :: $next_entry :: the releases differ"
)

failures=0
for entry in "${cases[@]}"; do
    which=${entry%% :: *}
    expected=${entry##* :: }
    script=${entry#* :: }
    script=${script% :: *}
    for part in metainfo desktop changelog; do
        cp "${original[$part]}" "${copy[$part]}" || fail "can't copy the $part"
    done
    sed -i -e "$script" "${copy[$which]}"
    if cmp -s "${copy[$which]}" "${original[$which]}"; then
        echo "case \"$script\" changed nothing in the $which"
        failures=$((failures + 1))
        continue
    fi
    output=$(bash "$here/metainfo.sh" "${copy[metainfo]}" "${copy[desktop]}" \
        "${copy[changelog]}" 2>&1)
    status=$?
    if [[ $status -eq 0 ]] || ! grep -q "^FAIL: $expected" <<<"$output"; then
        echo "case \"$script\" in the $which: expected \"FAIL: $expected\", got status $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]] || fail "$failures of ${#cases[@]} kinds of drift went unnoticed"
echo "PASS: metainfo.sh reports each of ${#cases[@]} kinds of drift"
