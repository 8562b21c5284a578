# shellcheck shell=bash
# The Windows build answers window messages while a child runs: a menu program that
# broadcasts with SendMessage goes on at once, close requests leave the backdrop and the
# wait alone, and what a closed window uncovers of the backdrop is painted black again
# (tests/wine/message_child.cpp). Sourced by run.sh; uses lib.sh and sessions.sh.
#
# Expects RRZ_LAUNCHER_EXE, RRZ_WORK, a Wine prefix and an X display in the environment.

build_message_child() {
    RRZ_MESSAGE_CHILD_EXE=$RRZ_WORK/message-child.exe
    i686-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -mwindows -static \
        -o "$RRZ_MESSAGE_CHILD_EXE" "$here/message_child.cpp" >"$RRZ_WORK/message-child.log" 2>&1
}

# message_session ACT: a launcher in the background with the message child as its menu
# program; MESSAGE_ROOT is the install root, MESSAGE_REPORT the child's report.
message_session() {
    MESSAGE_ROOT=$RRZ_WORK/messages/$1
    MESSAGE_REPORT=$MESSAGE_ROOT/report.txt
    rm -rf "$MESSAGE_ROOT"
    mkdir -p "$MESSAGE_ROOT/DATA"
    : >"$MESSAGE_ROOT/DATA/SETTING.HAL"
    cp "$RRZ_MESSAGE_CHILD_EXE" "$MESSAGE_ROOT/mymenu.exe"
    set_install_key "$(win_path "$MESSAGE_ROOT")"
    (cd "$RRZ_WORK" && RRZ_MESSAGE_CHILD_REPORT=$(win_path "$MESSAGE_REPORT") \
        RRZ_MESSAGE_CHILD_ACT=$1 exec timeout 120 wine "$RRZ_LAUNCHER_EXE" \
        2>"$MESSAGE_ROOT/stderr") &
    LAUNCH_PID=$!
}

message_report() { tr -d '\r' <"$MESSAGE_REPORT" 2>/dev/null; }

# answered_within MS: the report's first line gives both broadcasts' times, each below MS.
answered_within() {
    local timed plain
    read -r timed plain < <(message_report | sed -n '1s/^broadcast timed=\([0-9]*\) plain=\([0-9]*\)$/\1 \2/p')
    [[ -n $timed && -n $plain ]] && ((timed < $1 && plain < $1))
}

messages_broadcast() {
    message_session broadcast
    wait "$LAUNCH_PID"
    same "messages, broadcast: exit status" 0 "$?"
    echo "     $(message_report | head -n 1) (milliseconds)"
    check "messages, broadcast: SendMessage to every window returns within 5 s" \
        answered_within 5000
    same "messages, broadcast: the menu program runs again after it" again \
        "$(message_report | sed -n 2p)"
}

messages_close_requests() {
    message_session close
    wait "$LAUNCH_PID"
    same "messages, close: exit status" 0 "$?"
    same "messages, close: the backdrop stays, every sent request is answered, and the wait" \
        "close backdrop=shown sent=answered
again" "$(message_report)"
}

messages_repaint() {
    message_session cover
    # shellcheck disable=SC2034  # where screen_is_black keeps its shot
    local SESSION=$MESSAGE_ROOT
    if ! wait_for 60 test -f "$MESSAGE_REPORT.uncovered"; then
        fail "messages, repaint: the child's window came and went"
        wait "$LAUNCH_PID"
        return
    fi
    local width height
    read -r width height < <(xdotool getdisplaygeometry)
    check "messages, repaint: black again where the child's window stood" \
        wait_for 5 screen_is_black "$width" "$height"
    wait "$LAUNCH_PID"
    same "messages, repaint: exit status" 0 "$?"
}

run_message_checks() {
    if ! build_message_child; then
        fail "messages: the message child does not build"
        sed 's/^/     /' "$RRZ_WORK/message-child.log"
        return
    fi
    messages_broadcast
    messages_close_requests
    messages_repaint
    delete_install_key
}
