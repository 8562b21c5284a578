# shellcheck shell=bash disable=SC2154  # `here` comes from the sourcing script
# Helpers of the install tests. Sourced by the test scripts, not run on its own; they set
# `here` to the folder of this file.

# require_programs and the other ways to say that a test can't run here.
# shellcheck source=tests/support/skips.sh
. "$here/../support/skips.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs `appstreamcli compose`, as a distribution builds its software catalogue, on the files
# under ROOT installed with the prefix PREFIX, into WORK. Fails on any error that it reports
# (its "E:" lines) and when the catalogue lacks the component or an icon of 64 by 64 or more;
# its warnings are shown. Where appstream-compose is not installed, says so and checks nothing
# (part_left_out: under CI the test fails).
check_compose() {
    local root=$1 prefix=$2 work=$3 report status=0 catalogue
    if ! appstreamcli compose --help >/dev/null 2>&1; then
        part_left_out "appstreamcli compose" appstream-compose "the software catalogue's check"
        return
    fi
    report=$(appstreamcli compose --no-net --no-color --prefix="$prefix" --origin=rerazoz \
        --result-root="$work" "$root" 2>&1) || status=$?
    # It colours its report whatever --no-color says.
    # shellcheck disable=SC2001  # an escape sequence is no plain pattern
    report=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$report")
    echo "appstreamcli compose:"
    echo "$report"
    ! grep -q '^ *E: ' <<<"$report" || fail "appstreamcli compose reports errors"
    [[ $status -eq 0 ]] || fail "appstreamcli compose failed with status $status"
    catalogue=$(find "$work" -name 'rerazoz.xml.gz' -print -quit)
    [[ -n $catalogue ]] || fail "appstreamcli compose wrote no catalogue"
    gzip -dc "$catalogue" | grep -q '<id>org.example.rerazoz</id>' ||
        fail "the composed catalogue lacks org.example.rerazoz"
    gzip -dc "$catalogue" | grep -Eq '<icon type="cached" width="(64|128|256)"' ||
        fail "the composed catalogue has no icon of 64x64 or more for org.example.rerazoz"
}

# Compares the regular files under ROOT (mode and path from ROOT) with installed-files.txt,
# whose paths start with PREFIX/ or LAUNCHER_DIR/; PREFIX is the install prefix seen from ROOT,
# without its leading slash, and LAUNCHER_DIR the launcher's directory below it (bin, or games
# for an install under /usr). Anything installed outside the prefix shows up as an extra line.
check_installed_files() {
    local root=$1 prefix=$2 launcher_dir=$3 expected actual
    expected=$(sed "s|LAUNCHER_DIR/|$prefix/$launcher_dir/|; s|PREFIX/|$prefix/|" \
        "$here/installed-files.txt" | sort)
    actual=$(cd "$root" && find . -type f -printf '%m %P\n' | sort)
    diff <(echo "$expected") <(echo "$actual") >&2 ||
        fail "installed files differ from installed-files.txt (< expected, > installed)"
}

# The installed tree TREE (the prefix's directory) has, for each language of po/LINGUAS, the
# catalog of the boxes' texts, the desktop entry's translated name, comment, keywords and
# action, and the metainfo's translated summary and description.
check_translations() {
    local tree=$1 entry=$1/share/applications/rerazoz.desktop
    local metainfo=$1/share/metainfo/org.example.rerazoz.metainfo.xml language check value
    local languages
    languages=$(grep -E '^[a-z]' "$here/../../po/LINGUAS") || fail "no languages in po/LINGUAS"
    for language in $languages; do
        [[ -s $tree/share/locale/$language/LC_MESSAGES/rerazoz.mo ]] ||
            fail "no $language catalog installed"
        for check in "Desktop Entry:GenericName" "Desktop Entry:Comment" \
            "Desktop Entry:Keywords" "Desktop Action graphics-setup:Name"; do
            value=$(desktop_key "$entry" "${check%%:*}" "${check#*:}[$language]")
            [[ -n $value && $value != "$(desktop_key "$entry" "${check%%:*}" "${check#*:}")" ]] ||
                fail "the desktop entry has no $language ${check#*:} in [${check%%:*}]"
        done
        grep -q "<summary xml:lang=\"$language\">" "$metainfo" &&
            grep -q "<p xml:lang=\"$language\">" "$metainfo" ||
            fail "the metainfo has no $language summary and description"
    done
}

# The value of KEY in the group GROUP ("Desktop Entry", "Desktop Action graphics-setup") of the
# desktop entry ENTRY, as the file holds it; nothing when the group or the key is missing.
desktop_key() {
    awk -v group="[$2]" -v key="$3" '/^\[/ { in_group = ($0 == group); next }
        in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# Lays out a sample install in WORK as tools/demo.sh does: WORK/Rerazoz with the stand-in child
# in the part of each of the game's programs and an empty DATA, and WORK/rerazoz.reg made from
# the installed example, naming it. Sets sample_root to the install root as the system names it.
# Usage: make_sample_install DOCDIR STANDIN WORK
make_sample_install() {
    local docdir=$1 standin=$2 work=$3
    local install="$work/Rerazoz" part escaped line
    mkdir -p "$install/DATA" "$work/config" || fail "can't make the sample install in $work"
    for part in 3d_Eriruvu_Vudozo mymenu gameProject.exe; do
        cp "$standin" "$install/$part" || fail "can't copy the stand-in child"
    done
    install=$(cd "$install" && pwd -P)
    escaped=${install//\\/\\\\}
    escaped=${escaped//\"/\\\"}
    # The example must work as shipped once its path is changed.
    [[ -f $docdir/examples/rerazoz.reg ]] || fail "no example registry file in $docdir/examples"
    while IFS= read -r line; do
        [[ $line == '"Target"='* ]] && line="\"Target\"=\"$escaped\""
        printf '%s\n' "$line"
    done <"$docdir/examples/rerazoz.reg" >"$work/rerazoz.reg"
    sample_root=$install
}

# Lays out a sample install in WORK (make_sample_install), plays the
# session script with the launcher in BIN, and compares what each child received and the
# menu-system file's keys afterwards, read with the installed profile tool, with EXPECTED.
# Usage: play_demo_session LAUNCHER_DIR BIN DOCDIR STANDIN SESSION EXPECTED WORK
play_demo_session() {
    local launcher_dir=$1 bin=$2 docdir=$3 standin=$4 session=$5 expected=$6 work=$7
    local install status=0 key
    make_sample_install "$docdir" "$standin" "$work"
    install=$sample_root

    env -u DISPLAY -u RERAZOZ_STANDIN_INTERACTIVE \
        RERAZOZ_REGISTRY="$work/rerazoz.reg" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" RERAZOZ_TRACE=1 \
        RERAZOZ_STANDIN_SCRIPT="$session" RERAZOZ_STANDIN_TRANSCRIPT="$work/transcript.txt" \
        timeout 120 "$launcher_dir/rerazoz" 2>"$work/trace.txt" || status=$?
    [[ $status -eq 0 ]] ||
        { cat "$work/trace.txt"; fail "$launcher_dir/rerazoz ended with status $status"; }

    [[ -s $work/transcript.txt ]] || { cat "$work/trace.txt"; fail "no child program ran"; }
    # Every child starts in the install root; the rest of each record is compared.
    awk -F '\t' -v root="$install" '$2 != root { print "run " NR " started in " $2; bad = 1 }
        END { exit bad }' "$work/transcript.txt" || fail "a child did not start in $install"
    {
        cut -f 1,3- "$work/transcript.txt"
        for key in Call_to Restart Ends_in; do
            echo "[MenuSystem] $key=$("$bin/rerazoz-profile" get \
                "$install/DATA/VT_MENUSYSTEM.INI" MenuSystem "$key")"
        done
    } >"$work/outcome.txt"
    diff "$expected" "$work/outcome.txt" >&2 ||
        { cat "$work/trace.txt"; fail "the session differs from ${expected##*/} (< expected, > played)"; }
}

# The desktop entry ENTRY starts ENTRY_BIN/rerazoz by full path, and its "Graphics set-up"
# action ENTRY_BIN/rerazoz-setup; BIN is where that directory is now (under a DESTDIR or a
# scratch root). Run on a sample install in WORK whose DATA/SETTING.HAL exists, the action runs
# the set-up program once, in the install root, and nothing else: no other child, no profile
# file written. Then again with the set-up as a Windows program, through a stand-in Wine that
# records where and with what it was started.
# Usage: check_setup_action ENTRY ENTRY_BIN BIN DOCDIR STANDIN WORK
check_setup_action() {
    local entry=$1 entry_bin=$2 bin=$3 docdir=$4 standin=$5 work=$6
    local action status=0 expected
    [[ $(desktop_key "$entry" "Desktop Entry" Exec) == "$entry_bin/rerazoz" ]] ||
        fail "the desktop entry's Exec is not $entry_bin/rerazoz"
    [[ $(desktop_key "$entry" "Desktop Entry" TryExec) == "$entry_bin/rerazoz" ]] ||
        fail "the desktop entry's TryExec is not $entry_bin/rerazoz"
    [[ $(desktop_key "$entry" "Desktop Entry" Actions) == "graphics-setup;" ]] ||
        fail "the desktop entry lists no graphics-setup action"
    action=$(desktop_key "$entry" "Desktop Action graphics-setup" Exec)
    [[ $action == "$entry_bin/rerazoz-setup" ]] ||
        fail "the Graphics set-up action starts \"$action\", not $entry_bin/rerazoz-setup"
    action="$bin/rerazoz-setup"

    make_sample_install "$docdir" "$standin" "$work"
    printf 'kept\n' >"$sample_root/DATA/SETTING.HAL"
    # One block: a second child would find none and end the loop, but would still be recorded.
    printf 'run 3d_Eriruvu_Vudozo\ncreate\tDATA\\SETTING.HAL\n' >"$work/setup-session.txt"
    # The Wine stand-in appends one line per start: its current directory and its arguments.
    # Asked its version, for the first lines of the set-up's log, it answers as Wine does.
    # shellcheck disable=SC2016  # expanded by the stand-in, not here
    printf '#!/bin/sh\n[ "$1" = --version ] && { echo wine-0.0-stand-in; exit 0; }\necho "$(pwd) $*" >>"%s/wine.txt"\n' \
        "$work" >"$work/fake-wine"
    chmod +x "$work/fake-wine"
    # A prefix made already: the stand-in makes none, and the launcher makes a missing one
    # before the first Windows program.
    mkdir -p "$work/prefix"
    : >"$work/prefix/system.reg"
    local form
    for form in native windows; do
        if [[ $form == windows ]]; then
            # A DOS header whose e_lfanew points at a PE signature: a Windows program to the
            # launcher, which hands it to Wine.
            rm "$sample_root/3d_Eriruvu_Vudozo"
            { printf 'MZ'; head -c 58 /dev/zero; printf '\x80\0\0\0'; head -c 64 /dev/zero
              printf 'PE\0\0\x4c\x01\x01\x00'; } >"$sample_root/3d_Eriruvu_Vudozo.exe"
        fi
        : >"$work/transcript.txt"
        env -u DISPLAY -u RERAZOZ_STANDIN_INTERACTIVE WINEPREFIX="$work/prefix" \
            RERAZOZ_REGISTRY="$work/rerazoz.reg" XDG_CONFIG_HOME="$work/config" \
            XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" RERAZOZ_TRACE=1 RERAZOZ_WINE="$work/fake-wine" \
            RERAZOZ_STANDIN_SCRIPT="$work/setup-session.txt" \
            RERAZOZ_STANDIN_TRANSCRIPT="$work/transcript.txt" \
            timeout 60 "$action" 2>"$work/setup-trace.txt" || status=$?
        [[ $status -eq 0 ]] ||
            { cat "$work/setup-trace.txt"; fail "$action ended with status $status ($form)"; }
        if [[ $form == native ]]; then
            expected=$(printf '3d_Eriruvu_Vudozo\t%s' "$sample_root")
            [[ $(cut -f 1,2 "$work/transcript.txt") == "$expected" ]] ||
                { cat "$work/setup-trace.txt" "$work/transcript.txt"
                  fail "the action did not run the set-up once in $sample_root and nothing else"; }
        else
            [[ ! -s $work/transcript.txt && $(cat "$work/wine.txt" 2>/dev/null) == \
                "$sample_root ./3d_Eriruvu_Vudozo.exe" ]] ||
                { cat "$work/setup-trace.txt" "$work/wine.txt"
                  fail "the action did not start the Windows set-up once through Wine in $sample_root"; }
        fi
        [[ $(ls -A "$sample_root/DATA") == SETTING.HAL ]] ||
            fail "the action left more than SETTING.HAL in DATA: $(ls -A "$sample_root/DATA")"
    done
    # The set-up keeps a log of its own, beside the launcher's, which it leaves alone.
    grep -q ': wine-0.0-stand-in$' "$work/state/rerazoz/setup.log" ||
        fail "the set-up's log does not name the Wine version: $(cat "$work/state/rerazoz/setup.log")"
    [[ -f $work/state/rerazoz/setup.log.old && ! -e $work/state/rerazoz/session.log ]] ||
        fail "the set-up's logs are not setup.log and setup.log.old: $(ls -A "$work/state/rerazoz")"
}
