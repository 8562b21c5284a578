#!/bin/bash
# The installed desktop entry: for each prefix of the table, `cmake --install` writes an entry
# that desktop-file-validate passes with no error and no warning (hints, which only suggest,
# are shown), that says SingleMainWindow (one session at a time), and whose TryExec, Exec and
# action Exec name the installed programs by full path, written as the freedesktop.org desktop
# entry format asks (string escapes; in Exec, reserved characters quoted and "%" doubled). Where GLib's gio is installed, its desktop-entry reader
# (the one GNOME's menus use) then starts each Exec line on an install whose programs are
# stand-ins that record the path they were started by: that path must be the installed program's.
# Usage: desktop_entry.sh BUILD_DIR
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs desktop-file-validate cmake

BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# prefix :: TryExec as written :: Exec as written (the action's is the same with -setup)
# shellcheck disable=SC2016  # the "$" and "`" are the prefixes' own
cases=(
    '/usr :: /usr/games/rerazoz :: /usr/games/rerazoz'
    '/usr/ :: /usr/games/rerazoz :: /usr/games/rerazoz'
    '/opt/rerazoz/ :: /opt/rerazoz/bin/rerazoz :: /opt/rerazoz/bin/rerazoz'
    '/opt/my games :: /opt/my games/bin/rerazoz :: "/opt/my games/bin/rerazoz"'
    '/opt/100% :: /opt/100%/bin/rerazoz :: /opt/100%%/bin/rerazoz'
    '/opt/$HOME;"q" :: /opt/$HOME;"q"/bin/rerazoz :: "/opt/\\$HOME;\\"q\\"/bin/rerazoz"'
    '/opt/`it`~(x) :: /opt/`it`~(x)/bin/rerazoz :: "/opt/\\`it\\`~(x)/bin/rerazoz"'
)

# SingleMainWindow came with version 1.5 of the format; a validator of version 1.4 (Debian 12's
# desktop-file-utils 0.26) reports it as an unknown key. That one error is the validator's age,
# and it alone is passed over, where the validator names 1.4 as its version.
old_validator=false
desktop-file-validate --help 2>&1 | grep -q 'Desktop Entry [a-z]* 1\.4\.' && old_validator=true
newer_key='file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"'

validate() {
    local report status
    report=$(desktop-file-validate "$1" 2>&1)
    status=$?
    if $old_validator && grep -qF "$newer_key" <<<"$report"; then
        report=$(grep -vF "$newer_key" <<<"$report")
        grep -q 'error:' <<<"$report" || status=0
    fi
    [[ -n $report ]] && echo "$report"
    [[ $status -eq 0 ]] || fail "desktop-file-validate rejects the entry installed $2"
    ! grep -q 'warning:' <<<"$report" || fail "desktop-file-validate warns about the entry installed $2"
}

n=0
for entry in "${cases[@]}"; do
    prefix=${entry%% :: *}
    exec_line=${entry##* :: }
    try_exec=${entry#* :: }
    try_exec=${try_exec% :: *}
    n=$((n + 1))
    dest="$WORK/dest$n"
    DESTDIR="$dest" cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
        { cat "$WORK/install.log"; fail "cmake --install --prefix \"$prefix\" failed"; }
    installed="$dest${prefix%/}/share/applications/rerazoz.desktop"
    [[ -f $installed ]] || fail "no desktop entry installed with the prefix \"$prefix\""
    validate "$installed" "with the prefix \"$prefix\""
    # The action's line is the launcher's with the program's name changed.
    action_line="${exec_line%rerazoz*}rerazoz-setup${exec_line##*rerazoz}"
    for check in "Desktop Entry:TryExec:$try_exec" "Desktop Entry:Exec:$exec_line" \
        "Desktop Entry:SingleMainWindow:true" "Desktop Action graphics-setup:Exec:$action_line"; do
        group=${check%%:*}
        rest=${check#*:}
        key=${rest%%:*}
        expected=${rest#*:}
        actual=$(desktop_key "$installed" "$group" "$key")
        [[ $actual == "$expected" ]] ||
            fail "prefix \"$prefix\": [$group] $key=$actual, expected $key=$expected"
    done
done
echo "the entry is valid and names the programs by full path under ${#cases[@]} prefixes"

# CMake installs a prefix with a backslash elsewhere (it reads one as "/"): no entry may name
# the prefix then, so the install stops.
if DESTDIR="$WORK/backslash" cmake --install "$BUILD" --prefix '/opt/back\slash' \
    >"$WORK/install.log" 2>&1; then
    fail "cmake --install took a prefix with a backslash"
fi
grep -q 'holds a backslash' "$WORK/install.log" || { cat "$WORK/install.log"; fail "no reason given for refusing a prefix with a backslash"; }
[[ -z $(find "$WORK/backslash" -type f 2>/dev/null) ]] ||
    fail "the refused install left files: $(find "$WORK/backslash" -type f)"

if ! programs_for_part "the start of the entry's Exec lines" gio; then
    echo "PASS: the installed desktop entry is valid"
    exit 0
fi

# Real installs (no DESTDIR, so the paths in the entry are where the programs are), whose
# programs are then replaced by stand-ins. GLib looks for the program before it undoes "%%",
# so a path with "%" is not started here; the table above checks how it is written.
records="$WORK/started.txt"
# shellcheck disable=SC2016  # the "$" and "`" are the names' own
for name in 'plain' 'my games' '$HOME;"q"' '`it`~(x)' "it's #1" $'tab\there'; do
    prefix="$WORK/prefix/$name"
    cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
        { cat "$WORK/install.log"; fail "cmake --install --prefix \"$prefix\" failed"; }
    installed="$prefix/share/applications/rerazoz.desktop"
    validate "$installed" "in \"$prefix\""
    for program in rerazoz rerazoz-setup; do
        printf '#!/bin/sh\nprintf "%%s\\n" "$0" >>"%s"\n' "$records" >"$prefix/bin/$program"
    done
    # gio starts an entry's main Exec only: the action's line is started as the main one of a
    # copy of the entry.
    awk -v line="$(desktop_key "$installed" "Desktop Action graphics-setup" Exec)" \
        '/^Exec=/ && !done { print "Exec=" line; done = 1; next } { print }' \
        "$installed" >"$WORK/action.desktop"
    for launched in "$installed" "$WORK/action.desktop"; do
        : >"$records"
        env -u DISPLAY -u WAYLAND_DISPLAY gio launch "$launched" >"$WORK/gio.log" 2>&1 ||
            { cat "$WORK/gio.log"; fail "gio can't start the entry installed in \"$prefix\""; }
        # gio does not wait for what it starts.
        for _ in $(seq 100); do
            [[ -s $records ]] && break
            sleep 0.05
        done
        expected="$prefix/bin/rerazoz"
        [[ $launched == "$WORK/action.desktop" ]] && expected="$expected-setup"
        [[ $(cat "$records") == "$expected" ]] ||
            fail "gio started \"$(cat "$records")\" from the entry in \"$prefix\", not \"$expected\""
    done
done
echo "PASS: the installed desktop entry is valid, and GLib starts the installed programs by it"
