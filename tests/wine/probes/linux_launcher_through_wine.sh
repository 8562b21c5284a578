#!/bin/bash
# The Linux launcher playing an install of Windows programs through the real Wine: a session
# whose menu program and game program are the command-line probe, named as an install copied
# from Windows names them (MYMENU.EXE, GAMEPROJECT.EXE, no execute bits). Checks what each
# probe saw of its command line, argv, current directory and environment, and the trace.
#
#   linux_launcher_through_wine.sh RERAZOZ
#
# Skipped (status 77) where Wine or MinGW-w64 is not installed. Makes a private 32-bit Wine
# prefix in a scratch directory (10 to 20 s) and stops its Wine server at the end.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
launcher=$1

# shellcheck source=tests/support/skips.sh
. "$here/../../support/skips.sh"
require_programs wine wineboot wineserver i686-w64-mingw32-g++

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rerazoz-wine-route-XXXXXX")
scratch=$(realpath "$scratch")
export WINEPREFIX=$scratch/prefix WINEARCH=win32 WINEDEBUG=-all
# No installers for Mono and Gecko, and no display: nothing here needs them.
export WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY=
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
# same WHAT EXPECTED ACTUAL
same() {
    if [[ $2 == "$3" ]]; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/     /'
        failures=$((failures + 1))
    fi
}
# The Windows form of a Linux path outside the prefix, as Wine's drive Z: shows it.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

i686-w64-mingw32-g++ -static -O2 -o "$scratch/probe.exe" "$here/command_line_probe.cpp" ||
    { echo "FAIL cross build of the probe"; exit 1; }
if ! wineboot -i >"$scratch/wineboot.log" 2>&1; then
    echo "FAIL Wine prefix"
    tail -n 20 "$scratch/wineboot.log"
    exit 1
fi
wineserver -w

root="$scratch/Game Root"
mkdir -p "$root/DATA"
install -m 0644 "$scratch/probe.exe" "$root/MYMENU.EXE"
install -m 0644 "$scratch/probe.exe" "$root/GAMEPROJECT.EXE"
: >"$root/DATA/SETTING.HAL"
# The probe writes no keys: the menu's "Ends_in" stays the one given here, so the game runs
# once and then ends the loop, as its outcome is not "OK". The scenario file name holds a
# blank and a Windows-1252 e-acute.
printf '[MenuSystem]\r\nEnds_in=Campaign\r\n' >"$root/DATA/VT_MENUSYSTEM.INI"
printf '[Campaign]\r\nscn_filename=Caen \xe9t\xe9.scn\r\nCMP_File=USItaly.CMP\r\nNationality=1\r\nVariation=2\r\n' \
    >"$root/DATA/VT_CAMPAIGN.INI"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$root" >"$scratch/rerazoz.reg"

wine_program=$(command -v wine)
(cd "$scratch" && env -u RERAZOZ_WINE RERAZOZ_REGISTRY="$scratch/rerazoz.reg" \
    XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/runtime" RERAZOZ_TRACE=1 LC_ALL=C.UTF-8 \
    RRZ_PROBE_OUT="$(win_path "$scratch/probe.txt")" RRZ_PROBE_MARKER="from the launcher" \
    RRZ_PROBE_STATUS=7 timeout 300 "$launcher") 2>"$scratch/stderr"
same "launcher: exit status" 0 "$?"

base=$(win_path "$root")
same "children: command lines, argv, current directory, environment" \
    "command_line=\"$base\\mymenu.exe\"
cwd=$base
module=$base\\mymenu.exe
marker=from the launcher
argv[0]=$base\\mymenu.exe
end
command_line=\"$base\\gameProject.exe\" \"Caen $(printf '\xe9')t$(printf '\xe9').scn\" -Italy -us -variationc
cwd=$base
module=$base\\gameProject.exe
marker=from the launcher
argv[0]=$base\\gameProject.exe
argv[1]=Caen $(printf '\xe9')t$(printf '\xe9').scn
argv[2]=-Italy
argv[3]=-us
argv[4]=-variationc
end" "$(tr -d '\r' <"$scratch/probe.txt" 2>/dev/null)"

same "trace: which programs were Windows programs, which Wine started them, their status" \
    "rerazoz: \"$root/MYMENU.EXE\" is a Windows program: starting it with $wine_program
rerazoz: ended \"mymenu\" with exit status 7
rerazoz: \"$root/GAMEPROJECT.EXE\" is a Windows program: starting it with $wine_program
rerazoz: ended \"gameProject.exe \"Caen $(printf '\xe9')t$(printf '\xe9').scn\" -Italy -us -variationc\" with exit status 7" \
    "$(grep -a -e 'is a Windows program' -e '^rerazoz: ended' "$scratch/stderr")"

((failures == 0)) || { echo "--- launcher's standard error"; cat "$scratch/stderr"; }
exit $((failures > 0))
