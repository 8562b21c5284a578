#!/bin/bash
# Plays a whole session of the real launcher on a sample install that it lays out itself:
# the stand-in program in the parts of the 3D set-up program, the menu program and the game
# program. On a terminal the stand-in menu and game ask you what to do; without one (or with
# --script) a fixed session runs through every game mode. Either way the launcher's trace
# shows every hand-over.
#
#   tools/demo.sh [--script] [INSTALL-DIR]
#   tools/demo.sh --wine [INSTALL-DIR]
#
# By default the stand-in is the native Linux program and a registry file of the demo's own
# names the install. With --wine the demo plays a Windows install as a player has one: the
# Windows build of the stand-in at C:\Games\Rerazoz of a private Wine prefix, under the
# upper-case names of a Windows install and without execute bits, its install key written
# with Wine's own reg, and no registry file at all; the Linux launcher finds the key in the
# prefix and starts every child through Wine. --wine plays the fixed session and installs
# MinGW-w64 and Wine where they are missing (as root, as the tests do).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RRZ_DEMO_BUILD:-$root/build}
scripted= wine=
case ${1:-} in
    --script) scripted=1; shift ;;
    --wine) scripted=1 wine=1; shift ;;
esac
[[ -t 0 && -t 1 ]] || scripted=1
place=${1:-$(mktemp -d /tmp/rerazoz-demo-XXXXXX)}
mkdir -p "$place"
place=$(cd "$place" && pwd)

"$root/tools/install-deps.sh" build
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target rerazoz rerazoz-standin rerazoz-profile >/dev/null

# windows_path PATH: a Linux path as Wine's drive Z: shows it to a Windows program.
windows_path() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }

if [[ -n $wine ]]; then
    "$root/tools/install-deps.sh" windows
    echo "Building the Windows stand-in (MinGW-w64)..."
    bash "$root/tools/build-windows.sh" "$build-windows" >"$place/build-windows.log" 2>&1 ||
        { tail -n 30 "$place/build-windows.log"; exit 1; }
    export WINEPREFIX="$place/wine-prefix" WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES='mscoree,mshtml='
    if ! grep -qs '^#arch=win32' "$WINEPREFIX/system.reg"; then
        echo "Making the Wine prefix $WINEPREFIX (once, about half a minute)..."
        rm -rf "$WINEPREFIX"
        wineboot -i >"$place/wineboot.log" 2>&1 || { tail -n 20 "$place/wineboot.log"; exit 1; }
    fi
    install="$WINEPREFIX/drive_c/Games/Rerazoz"
    rm -rf "$install"
    mkdir -p "$install/DATA"
    # The game's programs are GUI programs; marked as one, the stand-in opens no console.
    for part in 3D_ERIRUVU_VUDOZO.EXE MYMENU.EXE GAMEPROJECT.EXE; do
        i686-w64-mingw32-objcopy --subsystem windows \
            "$build-windows/tools/standin/rerazoz-standin.exe" "$install/$part"
        chmod 0644 "$install/$part"
    done
    wine reg add 'HKLM\Software\Zadorive\Rerazoz' /v Target /d 'C:\Games\Rerazoz' /f \
        >/dev/null 2>&1
    # The server saves the registry when it ends, as after a game's installer.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    # No registry file of the player's, so the prefix is where the key comes from.
    unset RERAZOZ_REGISTRY
    export XDG_CONFIG_HOME="$place/config" XDG_STATE_HOME="$place/state"
    mkdir -p "$XDG_CONFIG_HOME"
    rm -f "$place/transcript.txt"
    export RERAZOZ_TRACE=1
    export RERAZOZ_STANDIN_TRANSCRIPT=$(windows_path "$place/transcript.txt")
    cp "$root/tools/demo-session.txt" "$place/session.txt"
    export RERAZOZ_STANDIN_SCRIPT=$(windows_path "$place/session.txt")
    echo "Wine prefix:    $WINEPREFIX"
    echo "Install key:    C:\Games\Rerazoz, in the prefix's registry (no registry file)"
else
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
    echo "Registry file:  $RERAZOZ_REGISTRY"
fi

echo "Sample install: $install"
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
done < <(sed 's/\\\\/\\/g' "$place/transcript.txt") # records double each backslash
echo
echo "The menu-system file afterwards:"
tr -d '\r' <"$install/DATA/VT_MENUSYSTEM.INI" | sed 's/^/  /'
