# shellcheck shell=bash
# Whole runs of rerazoz.exe under Wine with the stand-in child: start-up smoke sessions,
# the backdrop on the screen and the alarm box. Sourced by run.sh; uses lib.sh.
#
# Expects RRZ_LAUNCHER_EXE (rerazoz.exe), RRZ_CHILD_EXE (the stand-in child), RRZ_PROBE_EXE
# (the command-line probe), RRZ_WORK (scratch space), and a Wine prefix and an X display in
# the environment.

RRZ_KEY='HKLM\Software\Zadorive\Rerazoz'

# new_session NAME: a fresh install root with an empty DATA\ and the three children.
new_session() {
    SESSION=$RRZ_WORK/sessions/$1
    # A blank in the root: every path the launcher builds must survive it.
    ROOT="$SESSION/Rerazoz Root"
    DATA="$ROOT/DATA"
    rm -rf "$SESSION"
    mkdir -p "$DATA"
    local part
    for part in 3d_Eriruvu_Vudozo.exe mymenu.exe gameProject.exe; do
        cp "$RRZ_CHILD_EXE" "$ROOT/$part"
    done
    : >"$SESSION/script"
}

# script LINE...: the children's script, one argument per line; " | " stands for a tab.
script() {
    local line
    for line in "$@"; do
        printf '%s\n' "${line// | /$'\t'}"
    done >"$SESSION/script"
}

set_install_key() {
    wine reg delete "$RRZ_KEY" /f >/dev/null 2>&1
    wine reg add "$RRZ_KEY" /v Target /d "$1" /f >/dev/null 2>&1
}

delete_install_key() { wine reg delete "$RRZ_KEY" /f >/dev/null 2>&1; }

# launch_background START_DIR ARG...: starts the launcher in START_DIR; LAUNCH_PID is the
# `wine` process, whose exit status is the launcher's.
launch_background() {
    local start=$1
    shift
    (
        cd "$start" &&
            RERAZOZ_STANDIN_SCRIPT=$(win_path "$SESSION/script") \
                RERAZOZ_STANDIN_TRANSCRIPT=$(win_path "$SESSION/transcript") \
                exec timeout 120 wine "$RRZ_LAUNCHER_EXE" "$@" 2>"$SESSION/stderr"
    ) &
    LAUNCH_PID=$!
}

# launch START_DIR ARG...: runs the launcher to its end; LAUNCH_STATUS is its exit status.
launch() {
    launch_background "$@"
    wait "$LAUNCH_PID"
    LAUNCH_STATUS=$?
}

# record PROGRAM DIR ARG...: one transcript line as the stand-in writes it.
record() {
    local field line=""
    for field in "$@"; do
        line+=${line:+$'\t'}${field//\\/\\\\}
    done
    printf '%s' "$line"
}

transcript() { cat "$SESSION/transcript" 2>/dev/null; }
menu_key() { ini_value "$DATA/VT_MENUSYSTEM.INI" MenuSystem "$1"; }
launcher_running() { kill -0 "$LAUNCH_PID" 2>/dev/null; }
find_window() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
window_shown() { [[ -n $(find_window "$1") ]]; }
window_gone() { [[ -z $(find_window "$1") ]]; }

smoke_first_start() {
    new_session first-start
    set_install_key "$(win_path "$ROOT")"
    script 'run 3d_Eriruvu_Vudozo' 'create | DATA\SETTING.HAL' \
        'run mymenu' 'campaign | scn_filename | Oasis.scn' 'campaign | CMP_File | usnormandie.cmp' \
        'campaign | Nationality | 1' 'campaign | Variation | 2' 'menu | Ends_in | Campaign' \
        'run gameProject.exe' 'menu | Ends_in | ok' \
        'run mymenu' 'menu | Ends_in | QUIT'
    launch "$RRZ_WORK"
    local base
    base=$(win_path "$ROOT")
    same "session first start: exit status" 0 "$LAUNCH_STATUS"
    same "session first start: children, arguments, directories" \
        "$(record 3d_Eriruvu_Vudozo "$base")
$(record mymenu "$base")
$(record gameProject.exe "$base" Oasis.scn -Normandy -us -variationc)
$(record mymenu "$base")" "$(transcript)"
    same "session first start: Call_to after the campaign game" DeBriefing "$(menu_key Call_to)"
    check "session first start: the set-up left its settings file" test -f "$DATA/SETTING.HAL"
}

smoke_demo_with_arguments() {
    new_session demo
    set_install_key "$(win_path "$ROOT")\\"
    : >"$DATA/SETTING.HAL"
    script 'run mymenu' 'menu | Restart | yes' \
        'run mymenu' 'menu | Restart | NO' 'menu | Ends_in | For_Demo' \
        'run gameProject.exe' \
        'run mymenu' 'menu | Ends_in | QUIT'
    # Arguments are ignored; the game gets empty scenario and theatre from no campaign file.
    launch "$RRZ_WORK" -window /setup '"quoted"'
    local base
    base=$(win_path "$ROOT")
    same "session demo: exit status" 0 "$LAUNCH_STATUS"
    same "session demo: restart, demo game without outcome, menu again" \
        "$(record mymenu "$base")
$(record mymenu "$base")
$(record gameProject.exe "$base" -german -variationa -Self)
$(record mymenu "$base")" "$(transcript)"
    same "session demo: Call_to after a demo game without OK" Exit "$(menu_key Call_to)"
}

# What the game program sees of its command line under the Windows build, to compare with
# what the Linux build gives it through Wine (tests/wine/probes, docs/wine.md).
smoke_game_command_line() {
    new_session game-command-line
    set_install_key "$(win_path "$ROOT")"
    : >"$DATA/SETTING.HAL"
    cp "$RRZ_PROBE_EXE" "$ROOT/gameProject.exe"
    local scenario
    scenario=$(printf 'Caen \xe9t\xe9.scn')
    script 'run mymenu' "campaign | scn_filename | $scenario" 'campaign | CMP_File | USItaly.CMP' \
        'campaign | Nationality | 1' 'campaign | Variation | 2' 'menu | Ends_in | Campaign'
    RRZ_PROBE_OUT=$(win_path "$SESSION/probe.txt") RRZ_PROBE_MARKER="from the launcher" \
        RRZ_PROBE_STATUS=7 launch "$RRZ_WORK"
    local base
    base=$(win_path "$ROOT")
    same "session game command line: exit status" 0 "$LAUNCH_STATUS"
    same "session game command line: what the game received" \
        "command_line=gameProject.exe \"$scenario\" -Italy -us -variationc
cwd=$base
module=$base\\gameProject.exe
marker=from the launcher
argv[0]=gameProject.exe
argv[1]=$scenario
argv[2]=-Italy
argv[3]=-us
argv[4]=-variationc
end" "$(tr -d '\r' <"$SESSION/probe.txt" 2>/dev/null)"
}

screen_backdrop() {
    new_session backdrop
    set_install_key "$(win_path "$ROOT")"
    : >"$DATA/SETTING.HAL"
    script 'run mymenu' 'create | DATA\CHILD.RUNS' 'sleep | 12000' 'menu | Ends_in | QUIT'
    launch_background "$RRZ_WORK"
    if ! wait_for 60 test -f "$DATA/CHILD.RUNS"; then
        fail "screen: the menu program started"
        wait "$LAUNCH_PID"
        return
    fi
    local window width height
    window=$(find_window '^Rerazoz Version 0\.9$')
    check "screen: backdrop window exists while a child runs" test -n "$window"
    read -r width height < <(xdotool getdisplaygeometry)
    same "screen: backdrop at 0,0 with the screen's size" \
        "X=0 Y=0 WIDTH=$width HEIGHT=$height " \
        "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' |
            tr '\n' ' ')"
    # The backdrop was painted before the child started; the X server may take a moment to
    # show what Wine sent it.
    wait_for 5 screen_is_black "$width" "$height"
    same "screen: black from edge to edge while a child runs" "0 ${width}x${height}" \
        "$(screen_shot_summary)"
    # The launcher answers input while it waits, and none of it ends the wait or closes the
    # backdrop: not Alt+F4 either.
    xdotool mousemove 10 10 click 1 key Escape key alt+F4 >/dev/null 2>&1
    sleep 0.5
    check "screen: a click, a key press and Alt+F4 change nothing" launcher_running
    check "screen: the backdrop window is still there" window_shown '^Rerazoz Version 0\.9$'
    wait "$LAUNCH_PID"
    same "screen: exit status" 0 "$?"
    check "screen: the backdrop window goes with the launcher" \
        wait_for 10 window_gone '^Rerazoz Version 0\.9$'
}

# The brightest channel value of a screenshot of the whole screen (0: all black) and
# its size.
screen_shot_summary() {
    import -window root "$SESSION/screen.png" &&
        convert "$SESSION/screen.png" -format '%[fx:maxima] %wx%h' info: 2>&1
}

screen_is_black() { [[ $(screen_shot_summary) == "0 $1x$2" ]]; }

screen_alarm() {
    new_session alarm
    delete_install_key
    : >"$DATA/SETTING.HAL"
    script 'run mymenu' 'menu | Ends_in | QUIT'
    # Started in the install root, which becomes the root once the box is dismissed.
    WINEDEBUG=-all,trace+msgbox launch_background "$ROOT"
    local box
    if ! wait_for 60 window_shown '^Menusystem-Alarm$'; then
        fail "alarm: box Menusystem-Alarm appears without the install key"
        kill "$LAUNCH_PID" 2>/dev/null
        wait "$LAUNCH_PID"
        return
    fi
    pass "alarm: box Menusystem-Alarm appears without the install key"
    box=$(find_window '^Menusystem-Alarm$')
    sleep 1
    check "alarm: start-up waits while the box is up" launcher_running
    check "alarm: nothing written and no child started before it is dismissed" \
        test ! -e "$DATA/VT_MENUSYSTEM.INI" -a ! -e "$SESSION/transcript"
    check "alarm: no backdrop window before it is dismissed" window_gone '^Rerazoz Version 0\.9$'
    xdotool windowfocus --sync "$box" key Return >/dev/null 2>&1
    wait "$LAUNCH_PID"
    same "alarm: exit status after the box is dismissed" 0 "$?"
    check "alarm: the box said No Registry- Pathes" \
        grep -q 'MSGBOX_OnInit L"No Registry- Pathes"' "$SESSION/stderr"
    same "alarm: start-up goes on with the current directory as root" \
        "$(record mymenu "$(win_path "$ROOT")")" "$(transcript)"
    same "alarm: Call_to written after the box" Start "$(menu_key Call_to)"
}

run_session_checks() {
    smoke_first_start
    smoke_demo_with_arguments
    smoke_game_command_line
    screen_backdrop
    screen_alarm
    delete_install_key
}
