# shellcheck shell=bash disable=SC2154  # `here` comes from the sourcing script
# Helpers of the install tests. Sourced by the test scripts, not run on its own; they set
# `here` to the folder of this file.

# ctest's SKIP_RETURN_CODE for these tests.
SKIP_STATUS=77

fail() {
    echo "FAIL: $*"
    exit 1
}

# Ends the script as skipped, naming every program of the list that is not installed and
# the Debian packages that bring them.
require_programs() {
    local packages=$1 missing=() program
    shift
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 || missing+=("$program")
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "SKIPPED: not installed: ${missing[*]} (Debian: $packages)"
        exit "$SKIP_STATUS"
    fi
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

# Lays out a sample install in WORK as tools/demo.sh does (the stand-in child in the part of
# each of the game's programs, a registry file made from the installed example), plays the
# session script with the launcher in BIN, and compares what each child received and the
# menu-system file's keys afterwards, read with the installed profile tool, with EXPECTED.
# Usage: play_demo_session LAUNCHER_DIR BIN DOCDIR STANDIN SESSION EXPECTED WORK
play_demo_session() {
    local launcher_dir=$1 bin=$2 docdir=$3 standin=$4 session=$5 expected=$6 work=$7
    local install="$work/Rerazoz" status=0 part key escaped line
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

    env -u DISPLAY -u RERAZOZ_STANDIN_INTERACTIVE \
        RERAZOZ_REGISTRY="$work/rerazoz.reg" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" RERAZOZ_TRACE=1 \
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
