# shellcheck shell=bash
# The steps the Wayland tier's scripts share: a check that says ok or FAIL for the compositor
# (and sets FAILED), a wait until a command succeeds, and whether a file is there or the
# launcher (LAUNCHER_PID) has ended. Sourced after compositors.sh; needs COMPOSITOR.

check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok   $COMPOSITOR: $what"
    else
        echo "FAIL $COMPOSITOR: $what"
        FAILED=1
    fi
}

# wait_until TENTHS COMMAND...: true once COMMAND succeeds, false after TENTHS tenths of a second.
wait_until() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

exists() { [[ -e $1 ]]; }
launcher_gone() { ! kill -0 "$LAUNCHER_PID" 2>/dev/null; }
