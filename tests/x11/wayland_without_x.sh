#!/bin/bash
# The launcher in a Wayland session that gives it no X display: one notice on standard error
# says that no backdrop can be shown and what the Windows programs need, and the session
# plays as without a display. Without a Wayland session nothing is said, as before. No X
# server is started: each case names its display variables. Each case prints a "ROW" line.
# Usage: wayland_without_x.sh LAUNCHER
set -u
. "${0%/*}/launcher_run.sh"
LAUNCHER=$(realpath "$1")
WORK=$(mktemp -d)
LAUNCHER_PID=
trap 'rm -rf "$WORK"' EXIT

NOTICE="rerazoz: this Wayland session gives the launcher no X display (DISPLAY is not set): no backdrop can be shown, and the game's Windows programs need XWayland (or Wine's own Wayland display driver) to show their windows; the session goes on without the backdrop"

# The menu program: notes its run and ends at once; with "Restart" = "YES" left in the
# menu-system file, the loop runs it until its guard against spinning ends it (ten runs).
mkdir -p "$WORK/game/DATA"
: >"$WORK/game/DATA/SETTING.HAL"
printf '#!/bin/sh\necho run >>"%s/runs"\n' "$WORK" >"$WORK/game/mymenu"
chmod +x "$WORK/game/mymenu"
write_registry_file "$WORK/game" key

# check WHAT NOTICES RUNS MENU_FILE VARIABLE=VALUE...: one session with the display
# variables unset, then set as given ("NAME=" sets NAME empty); it must end with status 0
# after RUNS runs of the menu, with the notice NOTICES times on standard error.
check() {
    local what=$1 notices=$2 runs=$3 menu=$4 count ran
    shift 4
    rm -f "$WORK/runs"
    printf '%b' "$menu" >"$WORK/game/DATA/VT_MENUSYSTEM.INI"
    (cd "$WORK/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE \
        XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" RERAZOZ_REGISTRY="$WORK/registry.reg" "$@" "$LAUNCHER" \
        2>"$WORK/stderr") &
    LAUNCHER_PID=$!
    expect_launcher_status "$what" 0 200 "$WORK/stderr"
    count=$(grep -cxF "$NOTICE" "$WORK/stderr")
    ran=$(wc -l <"$WORK/runs" 2>/dev/null || echo 0)
    echo "ROW | $what | $* | notices: $count | runs: $ran | status 0"
    [ "$count" = "$notices" ] || fail "$what: $count notices, expected $notices: $(cat "$WORK/stderr")"
    [ "$ran" = "$runs" ] || fail "$what: $ran runs of the menu, expected $runs"
    if [ "$notices" = 0 ]; then
        ! grep -q "Wayland" "$WORK/stderr" || fail "$what: $(cat "$WORK/stderr")"
    fi
}

ONCE=''
SPIN='[MenuSystem]\r\nRestart=YES\r\n'
check "WAYLAND_DISPLAY set, no DISPLAY" 1 1 "$ONCE" WAYLAND_DISPLAY=wayland-0
check "WAYLAND_DISPLAY set, DISPLAY empty" 1 1 "$ONCE" WAYLAND_DISPLAY=wayland-0 DISPLAY=
check "XDG_SESSION_TYPE wayland, no DISPLAY" 1 1 "$ONCE" XDG_SESSION_TYPE=wayland
check "ten children in a row: still once" 1 10 "$SPIN" WAYLAND_DISPLAY=wayland-0
check "traced: once" 1 1 "$ONCE" WAYLAND_DISPLAY=wayland-0 RERAZOZ_TRACE=1
check "no display variable at all: as before" 0 1 "$ONCE"
[ ! -s "$WORK/stderr" ] || fail "a session without a display said: $(cat "$WORK/stderr")"
check "WAYLAND_DISPLAY empty" 0 1 "$ONCE" WAYLAND_DISPLAY=
check "XDG_SESSION_TYPE x11" 0 1 "$ONCE" XDG_SESSION_TYPE=x11
check "XDG_SESSION_TYPE tty" 0 1 "$ONCE" XDG_SESSION_TYPE=tty
# An X display named (XWayland's, in a real session) is the X side's business: no notice,
# even where it can't be opened.
check "a DISPLAY named in a Wayland session" 0 1 "$ONCE" WAYLAND_DISPLAY=wayland-0 \
    DISPLAY=:65000 XDG_SESSION_TYPE=wayland
echo "PASS"
