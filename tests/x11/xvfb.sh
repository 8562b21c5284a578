# shellcheck shell=bash
# A private Xvfb for the X11 tests. Sourced by the test scripts, not run on its own.

# require_programs and the other ways to say that a test can't run here.
# shellcheck source=tests/support/skips.sh
. "${BASH_SOURCE[0]%/*}/../support/skips.sh"

# Starts Xvfb without TCP, and without the reset that would repaint the root window whenever
# the last client leaves; its screen is XVFB_SCREEN (default 800x600x24, the size that old
# games switch to). The server picks a free display number itself
# and writes it out once it accepts clients, so parallel tests can't take the same one.
# Sets DISPLAY and XVFB_PID; returns 1 when no server came up within ten seconds.
start_xvfb() {
    local number_file tries
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-800x600x24}" -nolisten tcp -noreset 3>"$number_file" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    for tries in $(seq 100); do
        if [ -s "$number_file" ]; then
            export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
            rm -f "$number_file"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    stop_xvfb
    return 1
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
}
