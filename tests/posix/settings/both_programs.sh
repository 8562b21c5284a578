#!/bin/bash
# The launcher and the graphics set-up read the same settings: the wrapper and the variables
# of the player's file reach the set-up program and the menu program alike, the log of each
# names them, and a setting that can't be used keeps both from starting anything.
# Usage: both_programs.sh LAUNCHER SETUP
set -u
LAUNCHER=$1
SETUP=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

game=$WORK/game
mkdir -p "$game/DATA" "$WORK/config/rerazoz" "$WORK/bin"
# Each program records how it was started; the menu program also ends the launch loop.
record='echo "$(basename "$0") $* HUD=$DXVK_HUD" >>"$WORK_OUT"'
printf '#!/bin/sh\n%s\n' "$record" >"$game/3d_Eriruvu_Vudozo"
printf '#!/bin/sh\n%s\nprintf "[MenuSystem]\\r\\nEnds_in=QUIT\\r\\n" >DATA/VT_MENUSYSTEM.INI\n' \
    "$record" >"$game/mymenu"
printf '#!/bin/sh\necho "wrapper $*" >>"$WORK_OUT"\nshift\nexec "$@"\n' >"$WORK/bin/wrap"
chmod 755 "$game/3d_Eriruvu_Vudozo" "$game/mymenu" "$WORK/bin/wrap"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$game" >"$WORK/registry.reg"

settings() {
    printf '%s\n' "$@" >"$WORK/config/rerazoz/settings.ini"
}

# play PROGRAM: one run in the install root, with the settings of $WORK/config.
play() {
    rm -f "$WORK/out"
    (cd "$game" && env -u DISPLAY -u WAYLAND_DISPLAY -u DXVK_HUD -u RERAZOZ_TRACE \
        XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" \
        RERAZOZ_REGISTRY="$WORK/registry.reg" WORK_OUT="$WORK/out" PATH="$WORK/bin:/usr/bin:/bin" \
        "$1" 2>"$WORK/stderr")
    local status=$?
    [ "$status" -eq 0 ] || fail "$(basename "$1") ended with status $status"
}

settings '[Launch]' 'Wrapper=wrap --game   ; gamemoderun, say' '[Environment]' 'DXVK_HUD=fps'
play "$SETUP"
[ "$(cat "$WORK/out")" = "wrapper --game ./3d_Eriruvu_Vudozo
3d_Eriruvu_Vudozo  HUD=fps" ] || fail "set-up: not started with the settings: $(cat "$WORK/out")"
grep -q '^+[0-9.]* setting \[Launch\] Wrapper = "wrap --game" from "'"$WORK"'/config/rerazoz/settings.ini" line 2$' \
    "$WORK/state/rerazoz/setup.log" || fail "set-up: the log names no wrapper"
: >"$game/DATA/SETTING.HAL"
play "$LAUNCHER"
[ "$(cat "$WORK/out")" = "wrapper --game ./mymenu
mymenu  HUD=fps" ] || fail "launcher: not started with the settings: $(cat "$WORK/out")"
grep -q '^+[0-9.]* setting \[Environment\] DXVK_HUD = "fps" from ' \
    "$WORK/state/rerazoz/session.log" || fail "launcher: the log names no DXVK_HUD"

settings '[Wine]' 'Desktop=big'
for program in "$SETUP" "$LAUNCHER"; do
    play "$program"
    [ ! -e "$WORK/out" ] || fail "$(basename "$program"): started $(cat "$WORK/out")"
    grep -q '^rerazoz: setting \[Wine\] Desktop=big from ".*" line 2: "big" is not a size WIDTHxHEIGHT (such as 1024x768); no program of the game is started$' \
        "$WORK/stderr" || fail "$(basename "$program"): no notice: $(cat "$WORK/stderr")"
done

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
