#!/bin/bash
# Plays a whole session of the real launcher on a sample install that it lays out itself:
# its own registry file, and the stand-in program in the parts of the 3D set-up program,
# the menu program and the game program. On a terminal the stand-in menu and game ask
# you what to do; without one (or with --script) a fixed session runs through every game
# mode. Either way the launcher's trace shows every hand-over.
#
#   tools/demo.sh [--script] [INSTALL-DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RRZ_DEMO_BUILD:-$root/build}
scripted=
[[ ${1:-} == --script ]] && { scripted=1; shift; }
[[ -t 0 && -t 1 ]] || scripted=1
place=${1:-$(mktemp -d /tmp/rerazoz-demo-XXXXXX)}

"$root/tools/install-deps.sh" build
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target rerazoz rerazoz-standin rerazoz-profile >/dev/null

install="$place/Rerazoz"
mkdir -p "$install/DATA"
for part in 3d_Eriruvu_Vudozo mymenu gameProject.exe; do
    cp "$build/tools/standin/rerazoz-standin" "$install/$part"
done
rm -f "$install/DATA/SETTING.HAL" "$place/transcript.txt"
escaped=${install//\\/\\\\}
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "${escaped//\"/\\\"}" >"$place/rerazoz.reg"

export RERAZOZ_REGISTRY="$place/rerazoz.reg" RERAZOZ_TRACE=1
export RERAZOZ_STANDIN_TRANSCRIPT="$place/transcript.txt"
if [[ -n $scripted ]]; then
    export RERAZOZ_STANDIN_SCRIPT="$place/session.txt"
    cp "$root/tools/demo-session.txt" "$RERAZOZ_STANDIN_SCRIPT"
else
    export RERAZOZ_STANDIN_INTERACTIVE=1
fi

echo "Sample install: $install"
echo "Registry file:  $RERAZOZ_REGISTRY"
echo
# The trace, one hand-over at a time, read line by line so that it keeps pace with the
# stand-in's questions.
show_trace() {
    local line
    while IFS= read -r line; do
        case $line in
            "rerazoz: start "*) printf '\n>>> start %s\n' "${line#rerazoz: start }" ;;
            "rerazoz: ended "*) printf '<<< %s\n' "${line#rerazoz: }" ;;
            "rerazoz: "*) printf '    %s\n' "${line#rerazoz: }" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done
}
# Standard error goes through the filter, standard output (the children's) straight on.
set +e
{
    "$build/rerazoz" 2>&1 1>&3 3>&- | show_trace
    status=${PIPESTATUS[0]}
} 3>&1
set -e
echo
echo "The launcher ended with exit status $status. What each child received:"
while IFS=$'\t' read -r -a fields; do
    printf '  %-20s' "${fields[0]}"
    for arg in "${fields[@]:2}"; do printf ' [%s]' "$arg"; done
    printf '\n'
done <"$place/transcript.txt"
echo
echo "The menu-system file afterwards:"
tr -d '\r' <"$install/DATA/VT_MENUSYSTEM.INI" | sed 's/^/  /'
