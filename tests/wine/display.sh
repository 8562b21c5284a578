# shellcheck shell=bash
# The Windows build puts the desktop back: on a private Xorg server with the dummy video driver
# (real RandR modes; tests/x11/xorg_dummy.sh), a Windows child (display_child.cpp) changes the
# screen mode and the gamma ramp and then ends normally, crashes or is killed, the player
# changes the mode by hand, a second display is moved, the launcher ends on a failure of its
# own; after each session the mode and the ramp are those of before it, and a session whose
# children change nothing sets nothing. Mode and ramp are read from the X side: the mode with
# xrandr, the ramp with probes/vidmode_gamma.cpp (Wine sets the XFree86-VidMode ramp, which
# this driver keeps apart from the CRTCs' RandR gamma). Sourced by run.sh; uses lib.sh and
# sessions.sh.
#
# Expects RRZ_LAUNCHER_EXE, RRZ_WORK and a Wine prefix in the environment. Each row of the
# table of modes and ramps before, during and after a session goes to the log.

# shellcheck source=tests/x11/xorg_dummy.sh
source "$project/tests/x11/xorg_dummy.sh"

RRZ_DISPLAY1='\\.\DISPLAY1'
RRZ_DISPLAY2='\\.\DISPLAY2'

build_display_helpers() {
    RRZ_DISPLAY_CHILD_EXE=$RRZ_WORK/display-child.exe
    RRZ_GAMMA_PROBE=$RRZ_WORK/vidmode-gamma
    i686-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -mwindows -static \
        -o "$RRZ_DISPLAY_CHILD_EXE" "$here/display_child.cpp" &&
        g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$RRZ_GAMMA_PROBE" \
            "$here/probes/vidmode_gamma.cpp" -ldl
}

# output_mode OUTPUT: "1920x1080+0+0", the output's mode and place, or nothing when it is off.
output_mode() {
    xrandr 2>/dev/null | awk -v output="$1" '$1 == output {
        for (i = 2; i <= NF; i++)
            if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { print $i; exit } }'
}

# display_now: the mode of each lit output and the gamma ramp, as one line of the table.
display_now() {
    local text second
    text="DUMMY0 $(output_mode DUMMY0)"
    second=$(output_mode DUMMY1)
    [[ -n $second ]] && text+=" DUMMY1 $second"
    printf '%s, gamma %s' "$text" "$("$RRZ_GAMMA_PROBE" | tr ' ' ':')"
}

# The time of the last change of DUMMY0's CRTC, which a request that sets the same mode again
# moves on as well.
crtc_timestamp() { xrandr --verbose 2>/dev/null | awk '/^\tTimestamp:/ { print $2; exit }'; }

# display_trace: the launcher's trace lines about the display, unescaped from Wine's debug
# output of OutputDebugStringA.
display_trace() {
    sed -n 's/^.*OutputDebugStringA "rerazoz: \(display: .*\)\\n"$/\1/p' "$SESSION/stderr" |
        sed 's/\\\\/\\/g'
}

# session_pid NAME: the Linux process of this session's Windows program NAME (the display child
# "mymenu", the launcher "rerazoz.exe"), found by the control directory in its environment,
# which only this session's programs have.
session_pid() {
    local pid
    for pid in $(pgrep -x "$1"); do
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null |
            grep -qxF "RRZ_DISPLAY_CHILD_DIR=$(win_path "$SESSION/control")"; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# display_session NAME PROGRAM STEPS [MENU_SYSTEM]: a fresh install root whose PROGRAM (mymenu
# or 3d_Eriruvu_Vudozo) is the display child steered by STEPS, started in the background; the
# other programs of the game are missing; MENU_SYSTEM is what the menu-system file holds at
# the start. DISPLAY_BEFORE is the state before it.
display_session() {
    new_session "display-$1"
    rm -f "$ROOT"/*.exe
    mkdir -p "$SESSION/control"
    cp "$RRZ_DISPLAY_CHILD_EXE" "$ROOT/$2.exe"
    [[ $2 == mymenu ]] && : >"$DATA/SETTING.HAL"
    [[ -n ${4:-} ]] && printf '%s' "$4" >"$DATA/VT_MENUSYSTEM.INI"
    set_install_key "$(win_path "$ROOT")"
    DISPLAY_BEFORE=$(display_now)
    DISPLAY_TIMESTAMP=$(crtc_timestamp)
    # Wine's debugger would wait for a crashed child; the game's players have none either.
    RERAZOZ_TRACE=1 WINEDEBUG=-all,+debugstr \
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d" \
        RRZ_DISPLAY_CHILD="$3" RRZ_DISPLAY_CHILD_DIR=$(win_path "$SESSION/control") \
        launch_background "$RRZ_WORK"
}

# display_during LABEL: waits for the child to be ready; DISPLAY_DURING is the state then.
display_during() {
    if ! wait_for 60 test -e "$SESSION/control/display.ready"; then
        fail "$1: the display child changed the display"
        sed 's/^/     /' "$SESSION/control/display.log" 2>/dev/null
        DISPLAY_DURING=
        return 1
    fi
    DISPLAY_DURING=$(display_now)
}

# display_after LABEL EXPECTED_DURING TRACE...: waits for the launcher, then checks the state
# during the session, the state after it (that of before), the exit status and the trace.
display_after() {
    local label=$1 during=$2
    shift 2
    wait "$LAUNCH_PID"
    local status=$?
    local after
    after=$(display_now)
    echo "     table: $label | before: $DISPLAY_BEFORE | during: $DISPLAY_DURING | after: $after"
    same "$label: the display during the session" "$during" "$DISPLAY_DURING"
    same "$label: the display is put back as it was" "$DISPLAY_BEFORE" "$after"
    same "$label: exit status" 0 "$status"
    local expected
    expected=$(printf '%s\n' "$@")
    same "$label: the trace says what was recorded and put back" "$expected" "$(display_trace)"
}

# The desktop the tests start from: one output at 1920x1080, and the identity ramp.
reset_display() {
    xrandr --output DUMMY1 --off >/dev/null 2>&1
    xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 >/dev/null 2>&1
    "$RRZ_GAMMA_PROBE" identity >/dev/null
}

RECORDED1="display: $RRZ_DISPLAY1 1920x1080, 32 bits, 60 Hz at 0,0, gamma ramp recorded"

display_normal_end() {
    local label="display, fullscreen mode and gamma, the child ends normally"
    display_session normal-end mymenu "fullscreen=800x600 gamma=70 ready wait quit"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 800x600+0+0, gamma 70:70:70" "$RECORDED1" \
        "display: $RRZ_DISPLAY1 800x600 put back to 1920x1080" \
        "display: $RRZ_DISPLAY1 gamma ramp put back"
}

display_crash() {
    local label="display, mode set with 0 and gamma, the child crashes"
    display_session crash mymenu "mode=1024x768 gamma=80 ready wait crash"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 1024x768+0+0, gamma 80:80:80" "$RECORDED1" \
        "display: $RRZ_DISPLAY1 1024x768 put back to 1920x1080" \
        "display: $RRZ_DISPLAY1 gamma ramp put back"
}

display_killed() {
    local label="display, fullscreen mode and gamma, the child is killed"
    display_session killed mymenu "fullscreen=640x480 gamma=60 ready wait"
    if display_during "$label"; then
        local pid
        if pid=$(session_pid mymenu); then
            kill -KILL "$pid"
        else
            fail "$label: the child's process found"
            : >"$SESSION/control/display.go"
        fi
    fi
    display_after "$label" "DUMMY0 640x480+0+0, gamma 60:60:60" "$RECORDED1" \
        "display: $RRZ_DISPLAY1 640x480 put back to 1920x1080" \
        "display: $RRZ_DISPLAY1 gamma ramp put back"
}

# The player sets another mode by hand while the game runs: the session's end undoes it too.
display_changed_by_hand() {
    local label="display, the player changes the mode by hand during the session"
    display_session by-hand mymenu "ready wait quit"
    if display_during "$label"; then
        xrandr --output DUMMY0 --mode 1024x768
        DISPLAY_DURING=$(display_now)
        : >"$SESSION/control/display.go"
    fi
    display_after "$label" "DUMMY0 1024x768+0+0, gamma 100:100:100" "$RECORDED1" \
        "display: $RRZ_DISPLAY1 1024x768 put back to 1920x1080"
}

# The launcher's own failure path: the set-up program changes the mode, then the menu program
# can't be started and the launch loop ends at once.
display_failure_path() {
    local label="display, the launcher ends on a failure of its own (no menu program)"
    display_session failure 3d_Eriruvu_Vudozo "fullscreen=800x600 gamma=75 ready wait"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 800x600+0+0, gamma 75:75:75" "$RECORDED1" \
        "display: $RRZ_DISPLAY1 800x600 put back to 1920x1080" \
        "display: $RRZ_DISPLAY1 gamma ramp put back"
}

# The launcher gives up on its own: a stale "Restart" = "YES" and a menu program that only
# changes the mode and ends at once, again and again, until the guard against a spinning loop
# ends the session.
display_gave_up() {
    local label="display, the launcher gives up on a loop that only spins"
    display_session gave-up mymenu "fullscreen=800x600 gamma=85" \
        $'[MenuSystem]\r\nRestart=YES\r\n'
    wait "$LAUNCH_PID"
    local status=$? after
    after=$(display_now)
    echo "     table: $label | before: $DISPLAY_BEFORE | during: (not measured) | after: $after"
    same "$label: exit status" 0 "$status"
    check "$label: the loop was ended by its guard" \
        grep -q 'ending the launch loop: 10 programs in a row' "$SESSION/stderr"
    same "$label: the display is put back as it was" "$DISPLAY_BEFORE" "$after"
    same "$label: the trace says what was recorded and put back" "$RECORDED1
display: $RRZ_DISPLAY1 800x600 put back to 1920x1080
display: $RRZ_DISPLAY1 gamma ramp put back" "$(display_trace)"
}

# Children that change nothing: nothing is set, so the CRTC's time stamp stays.
display_unchanged() {
    local label="display, the children change nothing"
    display_session unchanged mymenu "ready wait quit"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 1920x1080+0+0, gamma 100:100:100" "$RECORDED1" \
        "display: as recorded, nothing put back"
    same "$label: no mode was set (the CRTC's time stamp)" "$DISPLAY_TIMESTAMP" "$(crtc_timestamp)"
}

# Two displays: the game shrinks the first one and Wine moves the second beside it; both are
# put back, in one change of the whole desktop.
display_two_outputs() {
    local label="display, two outputs, the first one changed"
    if ! xorg_dummy_second_output 1024x768 >/dev/null 2>&1; then
        fail "$label: a second output on the dummy server"
        return
    fi
    display_session two-outputs mymenu "fullscreen=800x600 ready wait quit"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 800x600+0+0 DUMMY1 1024x768+800+0, gamma 100:100:100" \
        "$RECORDED1" \
        "display: $RRZ_DISPLAY2 1024x768, 32 bits, 60 Hz at 1920,0, gamma ramp recorded" \
        "display: $RRZ_DISPLAY1 800x600 put back to 1920x1080" \
        "display: $RRZ_DISPLAY2 1024x768 at 800,0 put back to 1024x768 at 1920,0"
}

# The recorded mode is gone by the session's end (a monitor or driver that offers other
# rates): the same size at another rate is put back.
display_mode_gone() {
    local label="display, the recorded mode is no longer offered"
    if ! { xrandr --newmode 1280x720_50 61.875 1280 1390 1430 1650 720 725 730 750 +hsync +vsync &&
        xrandr --addmode DUMMY0 1280x720_50 && xrandr --output DUMMY0 --mode 1280x720_50; }; then
        fail "$label: a mode of its own on the dummy server"
        return
    fi
    display_session mode-gone mymenu "fullscreen=800x600 ready wait quit"
    if display_during "$label"; then
        xrandr --delmode DUMMY0 1280x720_50 && xrandr --rmmode 1280x720_50
        : >"$SESSION/control/display.go"
    fi
    local put_back="display: $RRZ_DISPLAY1 800x600 put back to 1280x720 at 32 bits, 60 Hz"
    put_back+=" (32 bits, 50 Hz is no longer offered)"
    display_after "$label" "DUMMY0 800x600+0+0, gamma 100:100:100" \
        "display: $RRZ_DISPLAY1 1280x720, 32 bits, 50 Hz at 0,0, gamma ramp recorded" "$put_back"
}

# A second display turned off during the session: the launcher leaves it alone (the dummy
# driver can't unplug one) and puts the first one back all the same. Applying that change
# under Wine lights the second one again from the settings Wine saved of it, which the cases
# before left as they were, so only the first one's mode is checked.
display_output_gone() {
    local label="display, a second output turned off during the session"
    xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0 >/dev/null 2>&1
    display_session output-gone mymenu "fullscreen=800x600 ready wait quit"
    if display_during "$label"; then
        xrandr --output DUMMY1 --off
        DISPLAY_DURING=$(display_now)
        : >"$SESSION/control/display.go"
    fi
    wait "$LAUNCH_PID"
    same "$label: exit status" 0 "$?"
    echo "     table: $label | before: $DISPLAY_BEFORE | during: $DISPLAY_DURING |" \
        "after: $(display_now)"
    same "$label: the display during the session" "DUMMY0 800x600+0+0, gamma 100:100:100" \
        "$DISPLAY_DURING"
    same "$label: the first display is put back" 1920x1080 "$(output_mode DUMMY0 | cut -d+ -f1)"
    same "$label: the trace says what was recorded and put back" "$RECORDED1
display: $RRZ_DISPLAY2 1024x768, 32 bits, 60 Hz at 1920,0, gamma ramp recorded
display: $RRZ_DISPLAY2 went away: not put back
display: $RRZ_DISPLAY1 800x600 put back to 1920x1080" "$(display_trace)"
}

# The launcher itself ended from outside while the child runs: Wine ends a Windows program
# at SIGTERM at once, as Windows does at TerminateProcess, so nothing of the launcher's runs
# and the desktop stays as the child left it. Recorded as measured, so that the table shows
# it and a change of Wine's shows here.
display_launcher_terminated() {
    local label="display, the launcher ended by SIGTERM while the child runs"
    display_session launcher-terminated mymenu "fullscreen=800x600 gamma=70 ready wait quit"
    if display_during "$label"; then
        local pid
        if pid=$(session_pid rerazoz.exe); then
            kill -TERM "$pid"
        else
            fail "$label: the launcher's process found"
        fi
    fi
    wait "$LAUNCH_PID"
    check "$label: the launcher ended" test "$?" -ne 0
    local after
    after=$(display_now)
    echo "     table: $label | before: $DISPLAY_BEFORE | during: $DISPLAY_DURING | after: $after"
    same "$label: the desktop stays as the child left it" "$DISPLAY_DURING" "$after"
    : >"$SESSION/control/display.go"
    wait_for 30 eval '! session_pid mymenu >/dev/null'
}

run_display_checks() {
    if ! build_display_helpers >"$RRZ_WORK/display-helpers.log" 2>&1; then
        fail "display: build of the display child and the gamma probe"
        tail -n 20 "$RRZ_WORK/display-helpers.log" | sed 's/^/     /'
        return
    fi
    local tier_display=$DISPLAY
    # Wine's processes keep the display they started on: none may outlive a server.
    wineserver -k >/dev/null 2>&1
    if ! start_xorg_dummy 2>"$RRZ_WORK/xorg-dummy.log"; then
        fail "display: private Xorg server with the dummy driver"
        sed 's/^/     /' "$RRZ_WORK/xorg-dummy.log"
        return
    fi
    local check
    for check in display_normal_end display_crash display_killed display_changed_by_hand \
        display_failure_path display_gave_up display_unchanged display_mode_gone \
        display_two_outputs display_second_output_kept display_output_gone \
        display_launcher_terminated; do
        reset_display
        "$check"
    done
    wineserver -k >/dev/null 2>&1
    stop_xorg_dummy
    DISPLAY=$tier_display
    delete_install_key
}

# The second display, left of the first one, was set to another mode before the session,
# outside Wine: Wine's saved settings of it are older than the record, and the change of the
# whole desktop that puts the first one back must not bring them back.
display_second_output_kept() {
    local label="display, two outputs, the other one set before the session"
    xrandr --output DUMMY1 --mode 800x600 --left-of DUMMY0 >/dev/null 2>&1
    display_session second-kept mymenu "fullscreen=1024x768 ready wait quit"
    display_during "$label" && : >"$SESSION/control/display.go"
    display_after "$label" "DUMMY0 1024x768+800+0 DUMMY1 800x600+0+0, gamma 100:100:100" \
        "$RECORDED1" \
        "display: $RRZ_DISPLAY2 800x600, 32 bits, 60 Hz at -800,0, gamma ramp recorded" \
        "display: $RRZ_DISPLAY1 1024x768 put back to 1920x1080"
}
