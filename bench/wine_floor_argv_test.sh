#!/bin/bash
# The floor of the hand-over through Wine must start Wine exactly as the launcher does, or
# the ratio measures a difference of command lines. This plays one session of each in an
# install root copied from Windows (MYMENU.EXE and GAMEPROJECT.EXE, no execute bits) with a
# stand-in for Wine that records its arguments and then runs the native bench child under
# the name it was given, and compares the two records.
#
#   wine_floor_argv_test.sh LAUNCHER BASELINE CHILD
set -euo pipefail

launcher=$1 baseline=$2 child=$3
work=$(mktemp -d /tmp/rrz-floor-argv-XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/DATA"

# The smallest file the launcher takes for a Windows program: a DOS header whose e_lfanew
# (0x3C) points at "PE\0\0" right after it.
{
    printf 'MZ'
    head -c 58 /dev/zero
    printf '\x40\x00\x00\x00PE\x00\x00'
} >"$work/program.exe"
for name in MYMENU.EXE GAMEPROJECT.EXE; do
    install -m 0644 "$work/program.exe" "$root/$name"
done

printf '[Campaign]\r\nscn_filename=bench.scn\r\nCMP_File=GItaly.CMP\r\nNationality=1\r\nVariation=2\r\n' \
    >"$root/DATA/VT_CAMPAIGN.INI"
printf 'bench\r\n' >"$root/DATA/SETTING.HAL"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$root" >"$work/rerazoz.reg"

# Asked its version (for the first lines of the launcher's log), it answers as Wine does, and
# that start is no child of the session.
cat >"$work/wine" <<'EOF'
#!/bin/bash
[[ $1 == --version ]] && { echo wine-0.0-stand-in; exit 0; }
printf '%s\n' "$*" >>"$ARGV_RECORD"
exec -a "$1" "$BENCH_CHILD" "${@:2}"
EOF
chmod +x "$work/wine"

# A prefix made already: the stand-in makes none, and the launcher would make a missing one
# before its first Windows program, which the floor does not.
mkdir -p "$work/prefix"
: >"$work/prefix/system.reg"

cycles=5
export WINEPREFIX=$work/prefix
export RERAZOZ_REGISTRY=$work/rerazoz.reg RERAZOZ_WINE=$work/wine RRZ_BENCH_RUNNER=$work/wine
export RRZ_BENCH_LOG=$work/handover.log RRZ_BENCH_PROFILE=$root/DATA/VT_MENUSYSTEM.INI
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
export RRZ_BENCH_CYCLES=$cycles BENCH_CHILD=$child
unset DISPLAY RERAZOZ_TRACE

# play RECORD PROGRAM...: one session from a fresh menu-system file and log.
play() {
    local record=$1
    shift
    printf '[MenuSystem]\r\nCall_to=Exit\r\nRestart=NO\r\nEnds_in=OK\r\n' >"$RRZ_BENCH_PROFILE"
    : >"$RRZ_BENCH_LOG"
    (cd "$root" && ARGV_RECORD=$record "$@")
}

game='gameProject.exe bench.scn -Italy -us -variationc'
play "$work/launcher.txt" "$launcher" || { echo "the launcher's session failed"; exit 1; }
play "$work/floor.txt" "$baseline" "$cycles" mymenu.exe "$game" "$game" "$game" \
    "$game -multi" "$game -Self" || { echo "the floor failed to start its children"; exit 1; }

lines=$(wc -l <"$work/launcher.txt")
if ((lines != 2 * cycles + 1)); then
    echo "the launcher started Wine $lines times, not $((2 * cycles + 1)):"
    cat "$work/launcher.txt"
    exit 1
fi
if ! diff -u "$work/launcher.txt" "$work/floor.txt"; then
    echo "the floor starts Wine otherwise than the launcher (- launcher, + floor)"
    exit 1
fi
echo "the floor started Wine as the launcher did, $lines times:"
sort -u "$work/launcher.txt"
