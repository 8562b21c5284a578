# shellcheck shell=bash
# Shared pieces of the Wine tier: the tally of results and small helpers. Sourced by run.sh.

RRZ_PASSED=0
RRZ_FAILED=0

pass() {
    RRZ_PASSED=$((RRZ_PASSED + 1))
    echo "ok   $*"
}

fail() {
    RRZ_FAILED=$((RRZ_FAILED + 1))
    echo "FAIL $*"
}

# check WHAT COMMAND...: one result, passed when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then
        pass "$what"
    else
        fail "$what"
    fi
}

# same WHAT EXPECTED ACTUAL: one result, passed when both texts are equal; shows the
# difference otherwise.
same() {
    if [[ $2 == "$3" ]]; then
        pass "$1"
    else
        fail "$1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/     /'
    fi
}

# tally_gtest LABEL LOG: one result per test that a GoogleTest log reports. A Windows test
# program's lines end in CR LF: without the CR dropped, no failed test would match.
tally_gtest() {
    local label=$1 log=$2 name
    while read -r name; do
        pass "$label: $name"
    done < <(tr -d '\r' <"$log" | sed -n 's/^\[       OK \] \([^ ]*\) (.*/\1/p')
    while read -r name; do
        fail "$label: $name"
    done < <(tr -d '\r' <"$log" | sed -En 's/^\[  FAILED  \] ([^ ,]+)(, where .*)? \([0-9]+ ms\)$/\1/p')
}

# The Windows form of a Linux path, as Wine's drive Z: shows it.
win_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

# standin_install DIR: a fresh install in DIR/root whose menu program is the stand-in child
# (RRZ_CHILD_EXE), which quits the menu by the script DIR/script; DIR/registry.reg names it.
standin_install() {
    local dir=$1
    rm -rf "$dir"
    mkdir -p "$dir/root/DATA"
    : >"$dir/root/DATA/SETTING.HAL"
    cp "$RRZ_CHILD_EXE" "$dir/root/MYMENU.EXE"
    printf 'run mymenu\nmenu\tEnds_in\tQUIT\n' >"$dir/script"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
        "$dir/root" >"$dir/registry.reg"
}

# ini_value FILE SECTION KEY: the value of a key in a profile file, names without regard
# to case; enough for the plain files that the sessions leave.
ini_value() {
    [[ -f $1 ]] || return 0
    tr -d '\r' <"$1" | awk -v section="$2" -v key="$3" '
        /^[ \t]*\[/ {
            name = $0
            sub(/^[ \t]*\[/, "", name)
            sub(/\].*/, "", name)
            inside = tolower(name) == tolower(section)
            next
        }
        inside && index($0, "=") {
            k = substr($0, 1, index($0, "=") - 1)
            gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (tolower(k) == tolower(key)) {
                v = substr($0, index($0, "=") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", v)
                print v
                exit
            }
        }'
}

# wait_for SECONDS COMMAND...: polls every 0.1 s until the command succeeds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}
