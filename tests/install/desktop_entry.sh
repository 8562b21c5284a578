#!/bin/bash
# The desktop entry passes desktop-file-validate with no error and no warning (hints, which
# only suggest, are shown).
# Usage: desktop_entry.sh DESKTOP_FILE
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs desktop-file-utils desktop-file-validate

report=$(desktop-file-validate "$1" 2>&1)
status=$?
[[ -n $report ]] && echo "$report"
[[ $status -eq 0 ]] || fail "desktop-file-validate rejects ${1##*/}"
! grep -q 'warning:' <<<"$report" || fail "desktop-file-validate warns about ${1##*/}"
echo "PASS: ${1##*/} is valid"
