# shellcheck shell=bash
# The Windows build's backdrop under real window managers: the checks of the Linux test
# tests/x11/backdrop_on_desktop.sh, with a Windows child that opens a window
# (window_child.cpp). Each window manager gets a private X server of its own. Sourced by
# run.sh; uses lib.sh.
#
# Expects RRZ_LAUNCHER_EXE, RRZ_WORK, a Wine prefix in the environment, X11_TEST_TOOL (the
# native x11_test_tool) and RRZ_LINUX_LAUNCHER (the native launcher, which plays the same
# Windows child through Wine).

# shellcheck source=tests/x11/xvfb.sh
source "$project/tests/x11/xvfb.sh"
# shellcheck source=tests/x11/desktop_checks.sh
source "$project/tests/x11/desktop_checks.sh"

RRZ_DESKTOP_BACKDROP="Rerazoz Version 0.9"
RRZ_DESKTOP_CHILD="window test child"

# Where the Windows build under Wine does not do what the Linux backdrop does: Wine maps the
# backdrop as a full-screen window of the normal layer that takes no focus, and these window
# managers raise it in front of the child's window when it is clicked (the child keeps the
# focus). The Windows build stays as it is; under the window managers named here the check
# after the click is a known difference.
RRZ_WINE_BACKDROP_RAISED_BY_A_CLICK="openbox icewm metacity"

# Where Wine gives the clicked backdrop the focus: these window managers send the clicked
# window WM_TAKE_FOCUS, and Wine, answering it on the launcher's thread as that thread waits
# for its child, asks the window with WM_MOUSEACTIVATE; the backdrop refuses activation
# (MA_NOACTIVATE, which keeps a click on it from raising it on Windows), and Wine then hands
# the focus to the thread's last focused window, the backdrop itself. Under icewm the child
# keeps the focus. The check after the click is a known difference there.
RRZ_WINE_BACKDROP_FOCUSED_BY_A_CLICK="openbox metacity"

# Where Wine itself gives a Windows program's first window no focus: under icewm a Windows
# child that is the only Wine program (started by the Linux launcher, or by `wine` from a
# shell with no launcher at all) opens in front but unfocused; icewm keeps the focus on its
# own top window. Under the Windows build the launcher is a Wine program too, and Wine hands
# the focus on. The Linux launcher's session checks the focus as a known difference there,
# and a control run of the child under `wine` alone shows the same.
RRZ_WINE_FIRST_WINDOW_UNFOCUSED="icewm"

# known_difference WHAT COMMAND...: a check that fails under Wine for a reason recorded
# above. A failure is reported as such and counts as passed; a success is a failure, so that
# the record follows what Wine does.
known_difference() {
    local what=$1
    shift
    if "$@"; then
        fail "$what (a known difference of Wine, no longer seen: update the record)"
    else
        pass "$what: known difference of Wine, as recorded"
    fi
}

build_window_child() {
    RRZ_WINDOW_CHILD_EXE=$RRZ_WORK/window-child.exe
    i686-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -mwindows -static \
        -o "$RRZ_WINDOW_CHILD_EXE" "$here/window_child.cpp"
}

# desktop_front_checks WM WHEN SHOT: the child's window in front of the black backdrop.
desktop_front_checks() {
    local label="desktop $1, $2" child=$RRZ_DESKTOP_CHILD
    check "$label: the child's window is mapped" wait_for 5 window_is_mapped "$child"
    check "$label: it stands above the backdrop" \
        wait_for 5 child_stands_above "$child" "$RRZ_DESKTOP_BACKDROP"
    check "$label: it has the input focus" wait_for 5 child_has_focus "$child"
    import -window root "$3"
    check "$label: it is seen whole" child_is_seen "$child" "$3"
    check "$label: black around it in the work area" black_around_the_child "$child" "$3"
}

# desktop_session WM: one run of the launcher with the window child under WM.
desktop_session() {
    local wm=$1 dir=$RRZ_WORK/desktop-$1
    local root=$dir/root control=$dir/control
    mkdir -p "$root/DATA" "$control"
    : >"$root/DATA/SETTING.HAL"
    cp "$RRZ_WINDOW_CHILD_EXE" "$root/mymenu.exe"
    set_install_key "$(win_path "$root")"

    (cd "$dir" && RRZ_WINDOW_CHILD_DIR=$(win_path "$control") \
        exec timeout 120 wine "$RRZ_LAUNCHER_EXE" 2>"$dir/stderr") &
    local launcher=$!
    if ! wait_for 60 test -e "$control/window.ready"; then
        fail "desktop $wm: the child's window opened"
        kill "$launcher" 2>/dev/null
        wait "$launcher"
        return
    fi
    check "desktop $wm: the backdrop's frame and window are the screen" \
        wait_for 5 backdrop_covers_the_screen "$RRZ_DESKTOP_BACKDROP"
    desktop_front_checks "$wm" "when the child's window opens" "$dir/opened.png"

    click_on_the_backdrop
    local label="desktop $wm, after a click on the backdrop"
    if [[ " $RRZ_WINE_BACKDROP_RAISED_BY_A_CLICK " == *" $wm "* ]]; then
        known_difference "$label: the child's window stands above the backdrop" \
            child_stands_above "$RRZ_DESKTOP_CHILD" "$RRZ_DESKTOP_BACKDROP"
        if [[ " $RRZ_WINE_BACKDROP_FOCUSED_BY_A_CLICK " == *" $wm "* ]]; then
            known_difference "$label: the child keeps the input focus" \
                child_has_focus "$RRZ_DESKTOP_CHILD"
        else
            check "$label: the child keeps the input focus" child_has_focus "$RRZ_DESKTOP_CHILD"
        fi
    else
        desktop_front_checks "$wm" "after a click on the backdrop" "$dir/clicked.png"
    fi

    : >"$control/window.go"
    wait "$launcher"
    same "desktop $wm: exit status" 0 "$?"
}

# linux_desktop_session WM: the Linux launcher with the same Windows child as MYMENU.EXE (no
# execute bit, as copied from Windows), found through the prefix's install key and started
# through Wine: the child's window stands in front of the Linux backdrop, before and after a
# click on the black.
linux_desktop_session() {
    local wm=$1 dir=$RRZ_WORK/linux-desktop-$1
    local root=$dir/root control=$dir/control
    mkdir -p "$root/DATA" "$control" "$dir/config"
    : >"$root/DATA/SETTING.HAL"
    cp "$RRZ_WINDOW_CHILD_EXE" "$root/MYMENU.EXE"
    chmod 0644 "$root/MYMENU.EXE"
    set_install_key "$(win_path "$root")"
    # The server saves the key when it ends; the launcher reads what is saved.
    wineserver -k >/dev/null 2>&1
    wineserver -w

    (cd "$dir" && RRZ_WINDOW_CHILD_DIR=$(win_path "$control") XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/runtime \
        exec env -u RERAZOZ_REGISTRY timeout 120 "$RRZ_LINUX_LAUNCHER" 2>"$dir/stderr") &
    local launcher=$!
    if ! wait_for 60 test -e "$control/window.ready"; then
        fail "Linux launcher, desktop $wm: the Windows child's window opened"
        sed 's/^/     /' "$dir/stderr"
        kill "$launcher" 2>/dev/null
        wait "$launcher"
        return
    fi
    local label="Linux launcher, desktop $wm"
    check "$label: the backdrop's frame and window are the screen" \
        wait_for 5 backdrop_covers_the_screen "$RRZ_DESKTOP_BACKDROP"
    linux_front_checks "$wm" "Linux launcher, Windows child" "$dir/opened.png"
    click_on_the_backdrop
    linux_front_checks "$wm" "Linux launcher, Windows child, after a click" "$dir/clicked.png"
    : >"$control/window.go"
    wait "$launcher"
    same "$label: exit status" 0 "$?"
    if [[ " $RRZ_WINE_FIRST_WINDOW_UNFOCUSED " == *" $wm "* ]]; then
        wine_alone_session "$wm"
    fi
}

# linux_front_checks WM WHEN SHOT: desktop_front_checks, the focus as a known difference of
# Wine where it gives a first window no focus.
linux_front_checks() {
    if [[ " $RRZ_WINE_FIRST_WINDOW_UNFOCUSED " != *" $1 "* ]]; then
        desktop_front_checks "$@"
        return
    fi
    local label="desktop $1, $2" child=$RRZ_DESKTOP_CHILD
    check "$label: the child's window is mapped" wait_for 5 window_is_mapped "$child"
    check "$label: it stands above the backdrop" \
        wait_for 5 child_stands_above "$child" "$RRZ_DESKTOP_BACKDROP"
    known_difference "$label: it has the input focus" wait_for 2 child_has_focus "$child"
    import -window root "$3"
    check "$label: it is seen whole" child_is_seen "$child" "$3"
    check "$label: black around it in the work area" black_around_the_child "$child" "$3"
}

# wine_alone_session WM: the control for the known difference: the same child started by
# `wine` from a shell, with no launcher and no backdrop, gets no focus either.
wine_alone_session() {
    local wm=$1 dir=$RRZ_WORK/wine-alone-$1
    mkdir -p "$dir/control"
    cp "$RRZ_WINDOW_CHILD_EXE" "$dir/MYMENU.EXE"
    (cd "$dir" && RRZ_WINDOW_CHILD_DIR=$(win_path "$dir/control") \
        exec timeout 120 wine ./MYMENU.EXE 2>"$dir/stderr") &
    local child=$!
    if wait_for 60 test -e "$dir/control/window.ready"; then
        known_difference "desktop $wm, the Windows child under wine alone: it has the input focus" \
            wait_for 2 child_has_focus "$RRZ_DESKTOP_CHILD"
    else
        fail "desktop $wm, the Windows child under wine alone: its window opened"
    fi
    : >"$dir/control/window.go"
    wait "$child"
}

run_desktop_checks() {
    if ! build_window_child >"$RRZ_WORK/window-child.log" 2>&1; then
        fail "desktop: build of the window child"
        tail -n 20 "$RRZ_WORK/window-child.log" | sed 's/^/     /'
        return
    fi
    if [[ ! -x ${X11_TEST_TOOL:-} ]]; then
        fail "desktop: no native x11_test_tool (${X11_TEST_TOOL:-unset})"
        return
    fi
    local tier_display=$DISPLAY wm
    for wm in $DESKTOP_WINDOW_MANAGERS; do
        # Wine's processes keep the display they started on: none may outlive a server.
        wineserver -k >/dev/null 2>&1
        if ! start_xvfb; then
            fail "desktop $wm: private X server"
            continue
        fi
        "$X11_TEST_TOOL" paint-root 3060C0
        if start_window_manager "$wm" "$RRZ_WORK/desktop-home-$wm" "$RRZ_WORK/desktop-$wm.log"; then
            desktop_session "$wm"
            wineserver -k >/dev/null 2>&1
            if [[ -x ${RRZ_LINUX_LAUNCHER:-} ]]; then
                linux_desktop_session "$wm"
            else
                fail "desktop $wm: no Linux launcher (${RRZ_LINUX_LAUNCHER:-unset})"
            fi
        else
            fail "desktop $wm: the window manager came up"
        fi
        wineserver -k >/dev/null 2>&1
        stop_window_manager
        stop_xvfb
    done
    DISPLAY=$tier_display
    delete_install_key
}
