#!/bin/bash
# Nothing but black between the children, frame by frame, on a headless Wayland compositor with
# XWayland. Each session hands the screen on four times: the set-up program (a windowed red
# window), the menu program (full screen, green), the game (full screen, yellow) and the menu
# again; each child draws its window 50 ms after the map and its process lingers 20 ms after
# the window is gone, as a game under Wine does. A frame sampler takes the compositor's
# screenshots one after another from the black before the first child until the last child's
# window shows; a frame that shows the desktop with no child's window in it is a desktop frame.
# Prints one "ROW" line a session (frames, desktop frames, the run of kinds) and fails when the
# sessions together show more than MAX_DESKTOP_FRAMES of them.
# Usage: handover_frames.sh COMPOSITOR LAUNCHER X11_TEST_CHILD X11_TEST_TOOL FRAME_KINDS SHOT_DIR
# Skipped (77) where the compositor or a tool is not installed.
set -u
here=${0%/*}
# shellcheck source=tests/wayland/compositors.sh
. "$here/compositors.sh"

COMPOSITOR=$1
LAUNCHER=$2
X11_CHILD=$3
X11_TEST_TOOL=$4
FRAME_KINDS=$5
SHOTS=$6/$COMPOSITOR-handovers
SESSIONS=2
# The old backdrop showed 11 to 13 a session on sway; a loaded machine may cost one now and then.
MAX_DESKTOP_FRAMES=6
programs=$(compositor_programs "$COMPOSITOR")
[[ -n $programs ]] || { echo "unknown compositor $COMPOSITOR"; exit 2; }
missing=()
for program in $programs setpriv unshare xprop xwininfo convert mogrify; do
    command -v "$program" >/dev/null 2>&1 || missing+=("$program")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "SKIPPED: not installed: ${missing[*]}"
    exit "$SKIP_STATUS"
fi
enter_private_namespaces "$0" "$@"

# shellcheck source=tests/wayland/screen_checks.sh
. "$here/screen_checks.sh"
# shellcheck source=tests/wayland/checks.sh
. "$here/checks.sh"
# shellcheck source=tests/wayland/frame_sampler.sh
. "$here/frame_sampler.sh"

COLOURS=FF0000,00FF00,FFFF00
WORK=$(mktemp -d)
chmod 0755 "$WORK"
LAUNCHER_PID=

cleanup() {
    stop_frame_sampler
    [[ -n $LAUNCHER_PID ]] && kill "$LAUNCHER_PID" 2>/dev/null
    touch "$WORK"/ctl*/*/blank.go "$WORK"/ctl*/*/window.go 2>/dev/null
    stop_compositor
    rm -rf "$WORK"
}
trap cleanup EXIT

# child PROGRAM CTL COLOUR windowed|full KEYS HOLD: the install root's PROGRAM, the X11 test child
# steered through CTL: it leaves KEYS in the menu-system file, shows its window, and ends HOLD
# seconds after it has drawn ("last": when the test says so); the first one waits for "blank.go".
child() {
    local program=$1 ctl=$2 colour=$3 shape=$4 keys=$5 hold=$6
    mkdir -p "$ctl"
    {
        printf '#!/bin/bash\nctl=%q\nrm -f "$ctl/window.ready" "$ctl/window.go"\n' "$ctl"
        printf ': >"$ctl/with_window"\n'
        [[ $shape == full ]] && printf ': >"$ctl/full_screen"\n'
        printf 'printf %q >DATA/VT_MENUSYSTEM.INI\n' "[MenuSystem]\r\n$keys"
        printf ': >"$ctl/blank.go"\n'
        if [[ $hold != last ]]; then
            printf '(while [ ! -e "$ctl/window.ready" ]; do sleep 0.02; done; sleep %s\n' "$hold"
            printf ' : >"$ctl/window.go") &\n'
        fi
        printf 'RRZ_X11_CHILD_DRAW_MS=50 RRZ_X11_CHILD_LINGER_MS=20 RRZ_X11_CHILD_DIR="$ctl" '
        printf 'RRZ_X11_CHILD_COLOUR=%s exec %q\n' "$colour" "$X11_CHILD"
    } >"$program"
    chmod +x "$program"
}

# install ROOT CTL: the four children; the menu's first run chooses a game mode, its second
# leaves the loop.
install() {
    local root=$1 ctl=$2
    mkdir -p "$root/DATA" "$ctl"
    child "$root/3d_Eriruvu_Vudozo" "$ctl/setup" FF0000 windowed 'Restart=NO\r\n' 0.4
    child "$root/menu-first" "$ctl/menu" 00FF00 full 'Restart=NO\r\nEnds_in=INSTACTION\r\n' 0.4
    child "$root/menu-again" "$ctl/again" 00FF00 full 'Restart=NO\r\nEnds_in=Exit\r\n' last
    child "$root/gameProject.exe" "$ctl/game" FFFF00 full 'Restart=NO\r\nEnds_in=OK\r\n' 0.4
    printf '#!/bin/bash\n[ -e %q ] && exec %q\n: >%q\nexec %q\n' "$ctl/menu.once" \
        "$root/menu-again" "$ctl/menu.once" "$root/menu-first" >"$root/mymenu"
    chmod +x "$root/mymenu"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
        "$root" >"$WORK/registry.reg"
    # The set-up program waits until the sampler looks.
    rm -f "$ctl/setup/blank.go"
    sed -i '/blank.go/d' "$root/3d_Eriruvu_Vudozo"
}

mkdir -p "$SHOTS"
start_compositor "$COMPOSITOR" "$WORK/compositor" ||
    { echo "FAIL: $COMPOSITOR did not come up"; exit 1; }
total=0
for ((session = 1; session <= SESSIONS; session++)); do
    root=$WORK/game$session ctl=$WORK/ctl$session
    install "$root" "$ctl"
    (cd "$root" && exec env RERAZOZ_TRACE=1 XDG_STATE_HOME="$WORK/state" RERAZOZ_REGISTRY="$WORK/registry.reg" \
        "$LAUNCHER" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
    wait_until 100 exists "$ctl/setup/blank.ready" || { echo "FAIL: the set-up program did not start"; exit 1; }
    wait_until 30 screen_black "start$session" || { echo "FAIL: no black backdrop at the start"; exit 1; }
    start_frame_sampler "$WORK/sampler$session"
    sleep 0.2
    touch "$ctl/setup/blank.go"
    wait_until 200 exists "$ctl/again/window.ready" || { echo "FAIL: the last child's window did not show: $(cat "$WORK/stderr")"; exit 1; }
    sleep 0.3
    stop_frame_sampler
    touch "$ctl/again/window.go"
    wait "$LAUNCHER_PID" || { echo "FAIL: the session ended with status $?: $(cat "$WORK/stderr")"; exit 1; }
    LAUNCHER_PID=
    frame_kinds_of "$COLOURS" >"$WORK/kinds$session"
    cp "$WORK/kinds$session" "$SHOTS/kinds$session.txt"
    frames=$(wc -l <"$WORK/kinds$session")
    desktop=$(awk '$2 == "desktop"' "$WORK/kinds$session" | wc -l)
    # The desktop frames are kept for a look.
    awk '$2 == "desktop" { print $1 }' "$WORK/kinds$session" | while read -r frame; do
        convert "$frame" "$SHOTS/session$session-${frame##*/}.png"
    done
    echo "ROW | $COMPOSITOR | session $session | $frames frames | $desktop desktop frames |" \
        "$(awk '{ print $2 }' "$WORK/kinds$session" | uniq -c | awk '{ printf "%s%s ", $2, ($1 > 1 ? "x" $1 : "") }')"
    ((frames >= 40)) || { echo "FAIL: the sampler took only $frames frames"; exit 1; }
    total=$((total + desktop))
done
if ((total > MAX_DESKTOP_FRAMES)); then
    echo "FAIL $COMPOSITOR: $total desktop frames at the hand-overs of $SESSIONS sessions (at most $MAX_DESKTOP_FRAMES)"
    exit 1
fi
echo "PASS ($COMPOSITOR: $total desktop frames in $SESSIONS sessions)"
