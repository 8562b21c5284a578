#!/bin/bash
# Runs one command with DISPLAY set to a private Xvfb, and stops the server afterwards.
# Skipped (status 77) where Xvfb is not installed.
. "${0%/*}/xvfb.sh"
require_programs Xvfb
start_xvfb || { echo "FAIL: no Xvfb server came up"; exit 1; }
"$@"
status=$?
stop_xvfb
exit $status
