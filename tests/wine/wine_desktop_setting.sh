#!/bin/bash
# The settings' Desktop under real Wine, on a private dummy Xorg server at 1920x1080: each
# Windows program of a session runs in a Wine desktop of 1024x768. The set-up program sees
# that size and ends; the menu program, the next child, is started as usual, sees 1024x768
# too and switches to 800x600 inside the desktop; the backdrop covers the screen around the
# desktop; the X screen's mode is never touched; and the prefix's desktop keys are as they
# were afterwards. The prefix is named by the settings' Prefix alone (no WINEPREFIX).
# Usage: wine_desktop_setting.sh LAUNCHER [DISPLAY_CHILD_EXE]
# The display child is cross-built from display_child.cpp when not given. With WINEPREFIX set
# that prepared prefix is used; else one is made in the test's own directory.
set -u
here=$(cd "$(dirname "$0")" && pwd)
x11=$here/../x11
. "$x11/xorg_dummy.sh"
. "$x11/launcher_run.sh"
. "$x11/display_state.sh"
require_xorg_dummy
for tool in wine wineserver i686-w64-mingw32-g++ xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: no $tool"; exit 77; }
done

LAUNCHER=$1
WORK=$(mktemp -d)
LAUNCHER_PID=
PREFIX=${WINEPREFIX:-$WORK/prefix}
unset WINEPREFIX
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

# Wine 8.0 leaves its services (services.exe, winedevice.exe, plugplay.exe, svchost.exe,
# rpcss.exe) behind, each blocked for ever, when its server ends after a program has changed
# the mode inside a Wine desktop; the same without the launcher (`wine reg add` of the two keys,
# the program with `wine`, `wineserver -w`). They are ended by the prefix in their environment,
# the test's.
end_orphaned_services() {
    local pid
    for pid in $(pgrep -f '^C:\\windows\\'); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$PREFIX"; then
            kill -KILL "$pid" 2>/dev/null
        fi
    done
}

cleanup() {
    if [ -n "$LAUNCHER_PID" ]; then
        # Wine's start.exe, the launcher's child, would wait on for a server that is gone.
        local child
        child=$(pgrep -P "$LAUNCHER_PID")
        kill -KILL "$LAUNCHER_PID" $child 2>/dev/null
    fi
    touch "$WORK/ctl/display.go" 2>/dev/null
    WINEPREFIX=$PREFIX wineserver -k >/dev/null 2>&1
    end_orphaned_services
    stop_xorg_dummy
    rm -rf "$WORK"
}
trap cleanup EXIT

CHILD=${2:-$WORK/display-child.exe}
if [ ! -f "$CHILD" ]; then
    i686-w64-mingw32-g++ -std=c++20 -O2 -mwindows -static -o "$CHILD" "$here/display_child.cpp" ||
        fail "the display child does not build"
fi
if [ ! -f "$PREFIX/system.reg" ]; then
    WINEPREFIX=$PREFIX WINEARCH=win32 wineboot -i >"$WORK/wineboot.log" 2>&1 ||
        fail "no Wine prefix: $(tail -n 5 "$WORK/wineboot.log")"
fi
# Its registry written out whole before it is read.
WINEPREFIX=$PREFIX wineserver -w

# The keys under Software\Wine\Explorer of the prefix's user.reg, without their time stamps.
explorer_keys() {
    awk '/^\[/ { in_key = index($0, "[Software\\\\Wine\\\\Explorer") == 1 }
         in_key { sub(/\] [0-9]+$/, "]"); if ($0 !~ /^#time=/) print }' "$PREFIX/user.reg"
}

mkdir -p "$WORK/game/DATA" "$WORK/ctl" "$WORK/config/rerazoz"
cp "$CHILD" "$WORK/game/3D_ERIRUVU_VUDOZO.EXE"
cp "$CHILD" "$WORK/game/MYMENU.EXE"
write_registry_file "$WORK/game" key
printf '[Wine]\nPrefix=%s   ; the test'"'"'s own\nDesktop=1024x768\n' "$PREFIX" \
    >"$WORK/config/rerazoz/settings.ini"
KEYS_BEFORE=$(explorer_keys)

start_xorg_dummy || fail "no dummy Xorg server came up"
BEFORE=$(display_state)
(cd "$WORK/game" && exec env --default-signal RERAZOZ_TRACE=1 XDG_CONFIG_HOME="$WORK/config" \
    XDG_STATE_HOME="$WORK/state" RERAZOZ_REGISTRY="$WORK/registry.reg" \
    RRZ_DISPLAY_3D_ERIRUVU_VUDOZO="size" \
    RRZ_DISPLAY_MYMENU="size fullscreen=800x600 size ready wait quit" RRZ_DISPLAY_CHILD_DIR="Z:${WORK//\//\\}\\ctl" \
    "$LAUNCHER" 2>"$WORK/trace") &
LAUNCHER_PID=$!

wait_until 900 exists "$WORK/ctl/display.ready" ||
    fail "the menu program did not get ready: $(cat "$WORK/ctl/display.log" "$WORK/trace" 2>/dev/null)"
DURING=$(display_state)
[ "$DURING" = "$BEFORE" ] || fail "the screen's mode was touched: [$DURING], before [$BEFORE]"
desktop=$(xwininfo -root -tree | grep -i '"rerazoz - Wine desktop"' | head -n 1)
case "$desktop" in
*" 800x600+"*) ;;
*) fail "no Wine desktop of 800x600 (1024x768 switched by the menu): [$desktop]" ;;
esac
xwininfo -name "Rerazoz Version 0.9" | grep -q 'Width: 1920' ||
    fail "no backdrop around the desktop: $(xwininfo -name "Rerazoz Version 0.9")"
touch "$WORK/ctl/display.go"
expect_launcher_status "the session" 0 600 "$WORK/trace"

sizes=$(tr -d '\r' <"$WORK/ctl/display.size" 2>/dev/null)
[ "$sizes" = "3D_ERIRUVU_VUDOZO 1024x768
MYMENU 1024x768
MYMENU 800x600" ] || fail "the programs saw other sizes: [$sizes] $(cat "$WORK/ctl/display.log" 2>/dev/null)"
[ "$(display_state)" = "$BEFORE" ] || fail "the screen is not as before: $(display_state)"
grep -q '^rerazoz: wine desktop: set the desktop "rerazoz" of 1024x768 in "'"$PREFIX"'" for the session$' \
    "$WORK/trace" || fail "the trace names no desktop set: $(grep -i desktop "$WORK/trace")"
grep -q '^rerazoz: wine desktop: the keys of "'"$PREFIX"'" put back$' "$WORK/trace" ||
    fail "the trace names no desktop put back: $(grep -i desktop "$WORK/trace")"
WINEPREFIX=$PREFIX wineserver -k >/dev/null 2>&1
[ "$(explorer_keys)" = "$KEYS_BEFORE" ] ||
    fail "the prefix's Explorer keys changed: [$(explorer_keys)], before [$KEYS_BEFORE]"
echo "ROW | Desktop=1024x768 on 1920x1080 | sizes seen: $(echo $sizes) | screen: $BEFORE"
echo PASS
