#!/bin/bash
# The launcher on a private Xvfb started with standard streams closed: its X connection must
# never become standard error (where the trace and the notices would go into the protocol
# stream and the launcher would hang with the backdrop up), and every child gets all three.
# A hang is a failure: every launcher runs under a time-out.
#  1. standard error closed, the trace on: the session plays to its end;
#  2. standard error closed, the trace off, a notice written (a stale "Restart" = "YES" with a
#     menu that ends at once, which the loop ends after ten runs); the box that tells the player
#     so at the session's end is answered with Return;
#  3. standard input and output closed, then all three: the child's input is /dev/null, its
#     output and error the pipes that the launcher reads into its log.
# Usage: closed_streams.sh LAUNCHER
set -u
. "${0%/*}/xvfb.sh"
require_programs Xvfb xwininfo xdotool

LAUNCHER=$1
BACKDROP="Rerazoz Version 0.9"
SPINNING_BOX="Rerazoz: the game keeps ending at once"
WORK=$(mktemp -d)

cleanup() {
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

start_xvfb || fail "no Xvfb server came up"

# The menu program: notes its standard streams and whether the backdrop was up while it ran
# (so the launcher did hold an X connection), then ends at once and leaves nothing.
ROOT=$WORK/game
mkdir -p "$ROOT/DATA"
: >"$ROOT/DATA/SETTING.HAL"
cat >"$ROOT/mymenu" <<SCRIPT
#!/bin/sh
line=
for fd in 0 1 2; do line="\$line\$(readlink /proc/\$\$/fd/\$fd || echo closed) "; done
if xwininfo -name "$BACKDROP" 2>/dev/null | grep -q IsViewable; then line="\${line}backdrop"; fi
echo "\$line" >>"$WORK/runs"
SCRIPT
chmod +x "$ROOT/mymenu"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' \
    "$ROOT" >"$WORK/registry.reg"

# answer_spinning_box: presses Return once the box of a loop that the guard ended is up (it
# takes the focus itself where no window manager gives it); gives up after 20 seconds.
answer_spinning_box() {
    local i
    for ((i = 0; i < 200; i++)); do
        if xwininfo -name "$SPINNING_BOX" 2>/dev/null | grep -q IsViewable; then
            sleep 0.3
            xdotool key Return
            return
        fi
        sleep 0.1
    done
}

# play WHAT MENU_FILE_TEXT REDIRECTIONS ENV...: one session, which must end with status 0
# within 20 seconds.
play() {
    local what=$1 menu=$2 redirections=$3
    shift 3
    rm -f "$WORK/runs"
    printf '%b' "$menu" >"$ROOT/DATA/VT_MENUSYSTEM.INI"
    local answer=
    if [[ $menu == *Restart=YES* ]]; then
        answer_spinning_box &
        answer=$!
    fi
    (cd "$ROOT" && eval "exec env XDG_STATE_HOME='$WORK/state' XDG_RUNTIME_DIR='$WORK/runtime' RERAZOZ_REGISTRY='$WORK/registry.reg' $* timeout -s KILL 20 \
        '$LAUNCHER' $redirections")
    local status=$?
    [ -z "$answer" ] || wait "$answer"
    [ "$status" -ne 137 ] || fail "$what: the launcher hung"
    [ "$status" -eq 0 ] || fail "$what: the launcher ended with status $status"
    xwininfo -name "$BACKDROP" >/dev/null 2>&1 && fail "$what: the backdrop outlived the launcher"
    [ -s "$WORK/runs" ] || fail "$what: the menu program did not run"
}

# expect_runs WHAT COUNT PATTERN: the menu ran COUNT times, each run seeing what the shell
# pattern PATTERN matches.
expect_runs() {
    local line count=0
    while read -r line; do
        # shellcheck disable=SC2053 # the pattern is one
        [[ "$line " == $3 ]] || fail "$1: a run saw [$line], not [$3]"
        count=$((count + 1))
    done <"$WORK/runs"
    [ "$count" -eq "$2" ] || fail "$1: expected $2 runs, got $count: [$(cat "$WORK/runs")]"
}

# Input from /dev/null, output and error two pipes of the launcher's.
NULLS="/dev/null pipe:\[*\] pipe:\[*\] backdrop "

echo "--- 1. standard error closed, trace on"
play "trace on" "" "2>&-" RERAZOZ_TRACE=1
runs=$(cat "$WORK/runs")
[ "$(wc -l <<<"$runs")" -eq 1 ] || fail "trace on: not one run: $runs"
[[ $runs == *" pipe:["*"] backdrop" ]] || fail "trace on: the child's standard error: $runs"

echo "--- 2. standard error closed, trace off, the spinning-loop notice"
play "notice" "[MenuSystem]\r\nRestart=YES\r\n" "</dev/null >/dev/null 2>&-"
expect_runs "notice" 10 "$NULLS"

echo "--- 3. standard input and output closed, then all three"
play "0 and 1 closed" "" "<&- >&- 2>/dev/null" RERAZOZ_TRACE=1
expect_runs "0 and 1 closed" 1 "$NULLS"
play "all closed" "[MenuSystem]\r\nRestart=YES\r\n" "<&- >&- 2>&-" RERAZOZ_TRACE=1
expect_runs "all closed" 10 "$NULLS"

echo "PASS"
