# shellcheck shell=bash
# The Linux launcher without a display, playing a Windows menu program through the real Wine
# in the tier's prefix: a Wine that can't run the program (its kernel32 turned off, as a
# missing 32-bit Wine or a damaged prefix leaves it) ends the session with the notice that
# names it and Wine's own line, in the log marked with the program; the same program in a
# Wine that runs it plays, and no such notice comes. Sourced by run.sh; uses lib.sh.
#
# Expects RRZ_LINUX_LAUNCHER (the native launcher), RRZ_CHILD_EXE (the stand-in child),
# WINEPREFIX (the tier's prefix) and RRZ_WORK (scratch space).

# wine_session NAME OVERRIDES: one session without a display; prints its status, then its
# standard error. The stand-in, where it runs, quits the menu.
wine_session() {
    local dir=$RRZ_WORK/wine-at-once/$1 overrides=$2
    local root=$dir/root
    standin_install "$dir"
    (
        cd "$root" || exit
        export RERAZOZ_REGISTRY=$dir/registry.reg XDG_STATE_HOME=$dir/state \
            XDG_RUNTIME_DIR=$dir/runtime WINEDLLOVERRIDES=$overrides \
            RERAZOZ_STANDIN_SCRIPT RERAZOZ_STANDIN_TRANSCRIPT
        RERAZOZ_STANDIN_SCRIPT=$(win_path "$dir/script")
        RERAZOZ_STANDIN_TRANSCRIPT=$(win_path "$dir/transcript")
        exec env -u DISPLAY timeout -s KILL 120 "$RRZ_LINUX_LAUNCHER" 2>"$dir/stderr"
    )
    echo "status $?"
    cat "$dir/stderr"
}

run_wine_at_once_checks() {
    if [[ ! -x ${RRZ_LINUX_LAUNCHER:-} ]]; then
        fail "wine at once: no Linux launcher (${RRZ_LINUX_LAUNCHER:-unset})"
        return
    fi
    local out log notice="Wine could not run the game's programs: \"$RRZ_WORK/wine-at-once/off/root/MYMENU.EXE\" ended within a second"
    out=$(wine_session off "kernel32=d;$WINEDLLOVERRIDES")
    log=$RRZ_WORK/wine-at-once/off/state/rerazoz/session.log
    check "wine at once: the session ends with status 0" grep -qx "status 0" <<<"$out"
    check "wine at once: the notice names the program and Wine's line" \
        grep -qF "$notice" <<<"$out"
    check "wine at once: Wine's own line is on standard error as Wine wrote it" \
        grep -qx "wine: could not load kernel32.dll, status c0000135" <<<"$out"
    check "wine at once: Wine's own line is in the log, marked with the program" \
        grep -qF " mymenu: wine: could not load kernel32.dll, status c0000135" "$log"
    out=$(wine_session on "$WINEDLLOVERRIDES")
    check "wine at once: a Wine that runs the program plays it" \
        test "$(head -n 1 <<<"$out")" = "status 0" -a -s "$RRZ_WORK/wine-at-once/on/transcript"
    check "wine at once: a Wine that runs the program gets no such notice" \
        bash -c '! grep -qF "Wine could not run" <<<"$1"' _ "$out"
    WINEPREFIX=$WINEPREFIX wineserver -w
}
