#!/bin/bash
# The shared way of the test scripts to say that they can't run (skips.sh): a program that is
# not installed skips the test, or a part of it, naming its Debian package; under CI (CI=true)
# it fails the test instead; a reason that no package mends skips it under CI too. Each case
# runs a script of one line in a clean environment whose PATH holds only an empty directory.
# Usage: skips_test.sh
set -u
SKIPS=$(cd "${0%/*}" && pwd)/skips.sh
EMPTY=$(mktemp -d)
trap 'rmdir "$EMPTY"' EXIT
failed=0

# expect WHAT CI STATUS OUTPUT LINE: LINE, run after skips.sh is sourced with CI set to CI
# ("-" for unset), ends with STATUS and prints OUTPUT.
expect() {
    local what=$1 ci=$2 status=$3 output=$4 line=$5 got got_status=0 ci_env=()
    [[ $ci != - ]] && ci_env=(CI="$ci")
    got=$(env -i PATH="$EMPTY" "${ci_env[@]}" /bin/bash -c ". '$SKIPS'; $line" 2>&1) ||
        got_status=$?
    if [[ $got_status != "$status" || $got != "$output" ]]; then
        echo "FAIL: $what: status $got_status, output [$got]; expected $status, [$output]"
        failed=1
    else
        echo "ok: $what"
    fi
}

ci_note="under CI every package the tests use is installed first (tools/install-deps.sh)"
expect "a program that is there" true 0 "went on" \
    "PATH=/bin:/usr/bin require_programs bash; echo went on"
expect "a missing program skips" - 77 "SKIPPED: not installed: xdotool (Debian: xdotool)" \
    "require_programs xdotool; echo went on"
expect "CI other than true is no CI" false 77 \
    "SKIPPED: not installed: xdotool Xvfb (Debian: xdotool xvfb)" \
    "require_programs xdotool Xvfb"
expect "under CI a missing program fails" true 1 \
    "FAIL: not installed: wine wineserver (Debian: wine); $ci_note" \
    "require_programs wine wineserver; echo went on"
expect "a missing part is left out" - 0 \
    "note: not installed: gio (Debian: libglib2.0-bin), so the Exec check was left out
went on without it" \
    "programs_for_part 'the Exec check' gio || echo went on without it"
expect "under CI a missing part fails" true 1 \
    "FAIL: not installed: gio (Debian: libglib2.0-bin), so the Exec check can't run; $ci_note" \
    "programs_for_part 'the Exec check' gio || echo went on without it"
expect "a part that can run" true 0 "ran" \
    "PATH=/bin:/usr/bin programs_for_part 'the part' bash && echo ran"
expect "a reason no package mends skips under CI too" true 77 "SKIPPED: it needs root" \
    "skip_because 'it needs root'; echo went on"
expect "a program without a known package is named for the table" - 77 \
    "SKIPPED: not installed: rrz-no-such-tool (Debian: unknown: add rrz-no-such-tool to tests/support/skips.sh)" \
    "require_programs rrz-no-such-tool"

# Every program that a test script names to require_programs is in the table of packages.
# shellcheck source=tests/support/skips.sh
. "$SKIPS"
unknown=()
while read -r program; do
    [[ $(debian_package_of "$program") == unknown:* ]] && unknown+=("$program")
done < <(grep -rhoE --include='*.sh' '^ *require_programs [^#]*' "${SKIPS%/*}/.." |
    sed 's/^ *require_programs//' | tr ' ' '\n' | grep -E '^[A-Za-z0-9][A-Za-z0-9._+-]*$' |
    sort -u)
if [[ ${#unknown[@]} -gt 0 ]]; then
    echo "FAIL: programs without a package in skips.sh: ${unknown[*]}"
    failed=1
else
    echo "ok: every program that a script requires has its package"
fi
exit "$failed"
