#!/bin/bash
# The display tests' child, started as "mymenu" through a wrapper that execs it: notes its
# run, changes the screen with xrandr as RRZ_DISPLAY_CHANGE says (xrandr's arguments, one
# call per ";"-separated part), notes the screen in "during", then ends as RRZ_DISPLAY_END
# says: exit (0), segv (killed by SIGSEGV), kill (SIGKILL), wait (until "go" exists or the
# control directory is gone; a termination signal is noted in "child_signal" and ends it
# with status 1).
. "${0%/*}/display_state.sh"
ctl=$RRZ_DISPLAY_CTL
echo run >>"$ctl/runs"
for signal in TERM INT HUP QUIT; do
    # shellcheck disable=SC2064
    trap "echo $signal >'$ctl/child_signal'; exit 1" "$signal"
done
IFS=';' read -ra changes <<<"${RRZ_DISPLAY_CHANGE:-}"
for change in "${changes[@]}"; do
    # shellcheck disable=SC2086
    [ -n "$change" ] && env -u LD_LIBRARY_PATH xrandr $change
done
env -u LD_LIBRARY_PATH bash -c ". '${0%/*}/display_state.sh'; display_state; display_timestamp" \
    >"$ctl/during"
case ${RRZ_DISPLAY_END:-exit} in
segv) kill -SEGV $$ ;;
kill) kill -KILL $$ ;;
wait)
    : >"$ctl/ready"
    while [ ! -e "$ctl/go" ] && [ -d "$ctl" ]; do sleep 0.05; done
    ;;
esac
exit 0
