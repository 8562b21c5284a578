#!/bin/bash
# The floor of the Windows build's hand-over with --design-calls must make the profile calls and
# the changes of directory that rerazoz.exe makes, with the same arguments and in the same
# order, or its ratio measures a difference of calls instead of the launcher's own extra. This
# plays one session of each under Wine with Wine's profile and file traces on, keeps the lines
# of the program's own thread (the one that writes "Call_to" = "Start"), and compares the two.
# A difference means that the floor lags behind the launcher's design, or that the launcher
# makes a profile call or a change of directory that its design does not.
#
#   windows_floor_calls_test.sh RERAZOZ.EXE FLOOR.EXE CHILD.EXE
#
# WINEPREFIX names a 32-bit prefix whose server is not running; the install key in it is set
# to the session's root.
set -euo pipefail

launcher=$(realpath "$1") floor=$(realpath "$2") child=$(realpath "$3")
: "${WINEPREFIX:?names the 32-bit Wine prefix to play in}"
work=$(mktemp -d /tmp/rrz-floor-calls-XXXXXX)
# The server ends with the check, so that a bench run after it can start one of its own.
trap '{ wineserver -k; wineserver -w; } >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/DATA"
for name in MYMENU.EXE GAMEPROJECT.EXE; do
    install -m 0644 "$child" "$root/$name"
done
printf '[Campaign]\r\nscn_filename=bench.scn\r\nCMP_File=GItaly.CMP\r\nNationality=1\r\nVariation=2\r\n' \
    >"$root/DATA/VT_CAMPAIGN.INI"
printf 'bench\r\n' >"$root/DATA/SETTING.HAL"

windows() { # a Linux path as a Windows program names it, on drive Z:
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

cycles=5
export WINEARCH=win32 WINEDLLOVERRIDES='mscoree,mshtml=' RRZ_BENCH_CYCLES=$cycles
RRZ_BENCH_LOG=$(windows "$work/handover.log") RRZ_BENCH_PROFILE=$(windows "$root/DATA/VT_MENUSYSTEM.INI")
export RRZ_BENCH_LOG RRZ_BENCH_PROFILE
unset DISPLAY RERAZOZ_TRACE
WINEDEBUG=-all wine reg add 'HKLM\Software\Zadorive\Rerazoz' /v Target /d "$(windows "$root")" \
    /f >/dev/null 2>&1

# calls_of TRACE: the program's own profile calls and changes of directory from its first
# write on (before it, Wine sets the process's first directory), buffer addresses and handle
# counts left out.
calls_of() {
    local start='WritePrivateProfileStringW (L"MenuSystem", L"Call_to", L"Start"' thread
    thread=$(grep -m 1 -F "$start" "$1" | cut -d : -f 1)
    [[ -n $thread ]] || return 0
    grep -E "^$thread:trace:(profile:(GetPrivateProfileStringW L|WritePrivateProfileStringW \()|file:RtlSetCurrentDirectory_U)" "$1" |
        awk -v start="$start" 'found || index($0, start) { found = 1; print }' |
        sed -E 's/^[0-9a-f]+:trace:[a-z]+://; s/,[0-9A-F]{8},/,BUFFER,/; s/(curdir now L"[^"]*") [0-9a-f]+$/\1/'
}

# play NAME PROGRAM...: one session from a fresh menu-system file and log, its calls in NAME.
play() {
    local name=$1
    shift
    printf '[MenuSystem]\r\nCall_to=Exit\r\nRestart=NO\r\nEnds_in=OK\r\n' >"$root/DATA/VT_MENUSYSTEM.INI"
    : >"$work/handover.log"
    (cd "$root" && WINEDEBUG=-all,+profile,+file wine "$@") >"$work/$name.trace" 2>&1 ||
        { echo "the $name's session failed:"; tail -n 20 "$work/$name.trace"; exit 1; }
    calls_of "$work/$name.trace" >"$work/$name.txt"
}

game='gameProject.exe bench.scn -Italy -us -variationc'
play launcher "$launcher"
play floor "$floor" --design-calls "$cycles" mymenu "$game" "$game" "$game" "$game -multi" \
    "$game -Self"

# Start-up's write, a change of directory before each of the 2 * cycles + 1 children, the two
# menu reads after each menu, four campaign reads before each game, and after each game a read,
# a change of directory and a write.
expected=$((1 + (2 * cycles + 1) + 2 * (cycles + 1) + 4 * cycles + 3 * cycles))
lines=$(wc -l <"$work/launcher.txt")
if ((lines != expected)); then
    echo "the launcher made $lines profile calls and changes of directory, not $expected:"
    cat "$work/launcher.txt"
    exit 1
fi
if ! diff -u "$work/launcher.txt" "$work/floor.txt"; then
    echo "the floor's calls differ from the launcher's (- launcher, + floor)"
    exit 1
fi
echo "the floor made the launcher's $lines profile calls and changes of directory, in its order"
