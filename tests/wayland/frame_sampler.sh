# shellcheck shell=bash
# A frame sampler for the Wayland tier: the compositor's own screenshots taken one after
# another, as fast as it gives them (grim about 60 a second on sway, weston-screenshooter about
# 35 on weston), while a session hands the screen from one child to the next; then what each
# frame showed. Sourced after compositors.sh and screen_checks.sh; needs COMPOSITOR and the
# frame_kinds program.
#
#   start_frame_sampler DIR   starts sampling into DIR/frames
#   stop_frame_sampler        stops it, once the frame under way is taken
#   frame_kinds_of COLOURS    one line per frame, in order: "FILE KIND BLACK CHILD OTHER"
#                             (frame_kinds.cpp), COLOURS the children's, comma-separated

FRAME_SAMPLER_PID=
FRAME_SAMPLER_DIR=

# One frame as DIR/frames/N.ppm (grim, a quarter of the size: the kinds need no detail) or
# N.png (weston-screenshooter writes PNG only, in its current directory).
sample_frame() {
    local dir=$1 n=$2
    case $COMPOSITOR in
    weston)
        (cd "$dir/shooter" && timeout 5 weston-screenshooter >/dev/null 2>&1 &&
            mv ./*.png "../frames/$n.png" 2>/dev/null)
        ;;
    *) timeout 5 grim -t ppm -s 0.25 "$dir/frames/$n.ppm" 2>/dev/null ;;
    esac
}

start_frame_sampler() {
    FRAME_SAMPLER_DIR=$1
    mkdir -p "$1/frames" "$1/shooter"
    rm -f "$1/stop"
    (
        n=0
        while [[ ! -e $FRAME_SAMPLER_DIR/stop ]]; do
            n=$((n + 1))
            sample_frame "$FRAME_SAMPLER_DIR" "$(printf %05d "$n")"
            echo "$n $EPOCHREALTIME" >>"$FRAME_SAMPLER_DIR/times"
        done
    ) &
    FRAME_SAMPLER_PID=$!
}

stop_frame_sampler() {
    [[ -n $FRAME_SAMPLER_PID ]] || return 0
    : >"$FRAME_SAMPLER_DIR/stop"
    wait "$FRAME_SAMPLER_PID"
    FRAME_SAMPLER_PID=
}

frame_kinds_of() {
    local frames=$FRAME_SAMPLER_DIR/frames
    if compgen -G "$frames/*.png" >/dev/null; then
        # Shrunk as grim's are, in one process for all of them.
        mogrify -format ppm -scale 25% "$frames"/*.png && rm -f "$frames"/*.png
    fi
    compgen -G "$frames/*.ppm" >/dev/null || return 0
    "$FRAME_KINDS" "$1" "$frames"/*.ppm
}
