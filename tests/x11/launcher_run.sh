# shellcheck shell=bash
# The launcher in an install root of its own, steered through its X11 test child, and the
# screen's colours: the pieces the X11 end-to-end scripts share. Sourced after xvfb.sh, not
# run on its own. The scripts set WORK (their scratch directory), LAUNCHER (the launcher
# program) and SHOTS (where screenshots are kept); LAUNCHER_PID is the running launcher.

fail() {
    echo "FAIL: $*"
    exit 1
}

# wait_until TENTHS COMMAND...: true once COMMAND succeeds, false after TENTHS tenths of a second.
wait_until() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

exists() { [ -e "$1" ]; }
viewable() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
window_id() { xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ { print $4 }'; }
launcher_running() { kill -0 "$LAUNCHER_PID" 2>/dev/null; }
launcher_gone() { ! launcher_running; }

# shoot NAME [GEOMETRY]: a screenshot of the whole screen kept as SCREENSHOT_DIR/NAME.png;
# prints its colours as "COUNT RRGGBB" lines, of the part GEOMETRY (WxH+X+Y) if given.
shoot() {
    import -window root "$SHOTS/$1.png" || fail "no screenshot $1"
    colours "$SHOTS/$1.png" "${2:-}"
}
colours() {
    local crop=()
    [ -n "$2" ] && crop=(-crop "$2" +repage)
    convert "$1" "${crop[@]}" -format %c histogram:info:- |
        sed -E 's/^ *([0-9]+):.*#([0-9A-Fa-f]{6}).*/\1 \2/' | sort -n
}
expect_colours() { # expect_colours WHAT EXPECTED ACTUAL
    [ "$3" = "$2" ] || fail "$1: expected colours [$2], got [$3]"
}

# write_registry_file ROOT key|nokey: $WORK/registry.reg, with or without the install key
# that names ROOT.
write_registry_file() {
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        if [ "$2" = key ]; then
            printf '[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"Target"="%s"\r\n' "$1"
        fi
    } >"$WORK/registry.reg"
}

# install DIR KEY CHILD: an install root with DATA/, the graphics settings file (so that no
# set-up program runs), CHILD as "mymenu", and a registry file with or without the key.
install() {
    mkdir -p "$1/DATA" "$WORK/ctl"
    : >"$1/DATA/SETTING.HAL"
    cp "$3" "$1/mymenu"
    write_registry_file "$1" "$2"
}

# start_launcher ROOT [VARIABLE=VALUE...]: started in ROOT, its current directory, with
# standard error kept in $WORK/stderr, its state and runtime directories in $WORK, and no
# session bus.
start_launcher() {
    local root=$1
    shift
    rm -rf "$WORK/ctl" && mkdir -p "$WORK/ctl"
    (cd "$root" && exec env XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/runtime" \
        DBUS_SESSION_BUS_ADDRESS= RERAZOZ_REGISTRY="$WORK/registry.reg" RRZ_X11_CHILD_DIR="$WORK/ctl" \
        "$@" "$LAUNCHER" 2>"$WORK/stderr") &
    LAUNCHER_PID=$!
}

# expect_launcher_status WHAT STATUS TENTHS LOG: waits at most TENTHS tenths of a second for
# the launcher to end; it must end with STATUS (LOG, its standard error, is shown if not).
expect_launcher_status() {
    wait_until "$3" launcher_gone || fail "$1: the launcher did not end"
    wait "$LAUNCHER_PID"
    local status=$?
    LAUNCHER_PID=
    [ "$status" -eq "$2" ] || fail "$1: status $status, expected $2; output: $(cat "$4")"
}

# Waits for the launcher to end and checks that its status is 0.
expect_launcher_ends() {
    expect_launcher_status "$1" 0 100 "$WORK/stderr"
}

# Ends what a run may have left: the launcher, and a child still waiting (it would give up
# on its own after a minute).
stop_launcher() {
    [ -n "$LAUNCHER_PID" ] && kill "$LAUNCHER_PID" 2>/dev/null
    touch "$WORK"/ctl/blank.go "$WORK"/ctl/window.go 2>/dev/null
}
