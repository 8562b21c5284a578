# shellcheck shell=bash
# The Linux launcher started with standard streams closed and no display, playing a Windows
# menu program through Wine. Wine, given a closed descriptor 2, hangs while it sets up a new
# prefix (the first Windows program a player runs); the launcher fills its closed streams
# with /dev/null before anything else, so Wine and the session end. Each case runs in a
# fresh prefix under a time-out, so a hang is a failure. Sourced by run.sh; uses lib.sh.
#
# Expects RRZ_LINUX_LAUNCHER (the native launcher), RRZ_CHILD_EXE (the stand-in child) and
# RRZ_WORK (scratch space).

# closed_stream_session NAME REDIRECTIONS: one session; prints its status and the stand-in's
# transcript.
closed_stream_session() {
    local dir=$RRZ_WORK/closed-streams/$1 redirections=$2
    local root=$dir/root
    standin_install "$dir"
    (
        cd "$root" || exit
        export WINEPREFIX=$dir/prefix WINEARCH=win32 RERAZOZ_REGISTRY=$dir/registry.reg \
            XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/runtime \
            RERAZOZ_STANDIN_SCRIPT RERAZOZ_STANDIN_TRANSCRIPT
        RERAZOZ_STANDIN_SCRIPT=$(win_path "$dir/script")
        RERAZOZ_STANDIN_TRANSCRIPT=$(win_path "$dir/transcript")
        eval "exec env -u DISPLAY timeout -s KILL 150 \"\$RRZ_LINUX_LAUNCHER\" $redirections"
    )
    echo "status $?"
    tr -d '\r' 2>/dev/null <"$dir/transcript"
    WINEPREFIX=$dir/prefix wineserver -k >/dev/null 2>&1
}

run_closed_stream_checks() {
    if [[ ! -x ${RRZ_LINUX_LAUNCHER:-} ]]; then
        fail "closed streams: no Linux launcher (${RRZ_LINUX_LAUNCHER:-unset})"
        return
    fi
    local name redirections expected
    for name in stderr all; do
        case $name in
        stderr) redirections='2>&-' ;;
        all) redirections='<&- >&- 2>&-' ;;
        esac
        local dir=$RRZ_WORK/closed-streams/$name
        # Through Wine the child's command line begins with its full Windows path.
        expected="status 0
$(record "$(win_path "$dir/root")\\mymenu.exe" "$(win_path "$dir/root")")"
        same "closed streams: Linux launcher, no display, a Windows menu through Wine in a new prefix, $redirections" \
            "$expected" "$(closed_stream_session "$name" "$redirections")"
    done
}
