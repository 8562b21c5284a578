# shellcheck shell=bash
# Headless Wayland compositors with XWayland for the Wayland tier: each started by the test
# itself with its own XDG_RUNTIME_DIR, as an unprivileged user where it refuses root, and
# stopped at the end. Sourced, not run. enter_private_namespaces comes first: it gives the
# script its own /tmp (with its /tmp/.X11-unix), network (so abstract X sockets are private as
# well) and process namespace, so XWayland's display number clashes with nothing and no process
# outlives the test, even when it fails.

# shellcheck source=tests/support/skips.sh
. "${BASH_SOURCE[0]%/*}/../support/skips.sh"

WAYLAND_COMPOSITORS="weston sway cage mutter kwin"
SCREEN_WIDTH=800
SCREEN_HEIGHT=600

# The program each compositor is, and the others it needs.
compositor_programs() {
    case $1 in
    weston) echo "weston weston-screenshooter Xwayland" ;;
    sway) echo "sway grim Xwayland" ;;
    cage) echo "cage grim Xwayland" ;;
    mutter) echo "mutter dbus-run-session Xwayland" ;;
    kwin) echo "kwin_wayland dbus-run-session Xwayland" ;;
    esac
}

# private_tmp PATH...: a /tmp of this mount namespace's own, with its /tmp/.X11-unix, not only
# the latter: an X server writes its lock file /tmp/.X<n>-lock with its pid, and one of this
# process namespace, left behind by a server killed with the namespace, names a pid that is
# alive outside it, so every later X server would take that display number for held, for good.
# What lies under /tmp of the PATHs (a checkout and its build there) is bound into the new one
# where it was.
private_tmp() {
    local tops=() path rest top old
    for path in "$@"; do
        [[ $path == /tmp/?* ]] || continue
        rest=${path#/tmp/}
        tops+=("${rest%%/*}")
    done
    exec {old}</tmp || return 1
    mount -t tmpfs -o mode=1777 tmpfs /tmp || return 1
    mkdir -m 1777 /tmp/.X11-unix || return 1
    for top in $(printf '%s\n' "${tops[@]}" | sort -u); do
        [[ -e /proc/self/fd/$old/$top ]] || continue
        if [[ -d /proc/self/fd/$old/$top ]]; then
            mkdir "/tmp/$top"
        else
            : >"/tmp/$top"
        fi
        # Not canonicalized: that would follow the descriptor to "/tmp", the new one.
        mount --no-canonicalize --bind "/proc/self/fd/$old/$top" "/tmp/$top" || return 1
    done
    exec {old}<&-
}

# enter_private_namespaces "$0" "$@": runs the script again inside the namespaces (the
# outer copy only waits for it); returns in the inner copy. Unprivileged, a user namespace
# gives the rights to make them. The inner copy is the first process of its namespace, which
# the kernel sends no signal it does not catch, and unshare ignores SIGTERM: a time-out's
# signal to the outer copy ends the namespace, and everything in it, with SIGKILL.
enter_private_namespaces() {
    if [[ -n ${RRZ_WAYLAND_NAMESPACES:-} ]]; then
        private_tmp "$PWD" "$@" || exit 1
        ip link set lo up 2>/dev/null
        trap 'exit 143' TERM INT HUP
        return 0
    fi
    mkdir -p /tmp/.X11-unix 2>/dev/null
    local user=()
    [[ $(id -u) -ne 0 ]] && user=(--user --map-current-user)
    RRZ_WAYLAND_NAMESPACES=1 unshare "${user[@]}" --mount --net --pid --fork --kill-child \
        --mount-proc bash "$@" &
    local inner=$!
    trap 'kill -KILL "$inner" 2>/dev/null' TERM INT HUP
    wait "$inner"
    local status=$?
    wait "$inner" 2>/dev/null && status=$?
    exit "$status"
}

# The unprivileged user a compositor runs as when the test runs as root; empty otherwise.
compositor_user() {
    [[ $(id -u) -eq 0 ]] && echo 65534
}

# as_compositor_user COMMAND...: becomes COMMAND, run as that user or as it is; called in a
# subshell.
as_compositor_user() {
    local uid
    uid=$(compositor_user)
    if [[ -n $uid ]]; then
        exec setpriv --reuid "$uid" --regid "$uid" --clear-groups -- "$@"
    fi
    exec "$@"
}

# compositor_dir DIR: DIR readable by the compositor's user, and its runtime directory in it.
compositor_dir() {
    mkdir -p "$1/runtime" "$1/home"
    chmod 0755 "$1"
    chmod 0700 "$1/runtime"
    local uid
    uid=$(compositor_user)
    [[ -n $uid ]] && chown "$uid:$uid" "$1/runtime" "$1/home"
    return 0
}

# x_display_up: an X socket of the private /tmp/.X11-unix answers, with a window manager on
# it; sets DISPLAY (and XAUTHORITY where the compositor gives XWayland an authority file).
x_display_up() {
    local auth socket
    auth=$(find "$COMPOSITOR_DIR/runtime" -maxdepth 1 \( -name '.mutter-Xwaylandauth*' -o \
        -name 'xauth_*' \) 2>/dev/null | head -n 1)
    [[ -n $auth ]] && export XAUTHORITY=$auth
    for socket in /tmp/.X11-unix/X*; do
        [[ -S $socket ]] || continue
        DISPLAY=:${socket##*/X}
        export DISPLAY
        # XWayland lets in its own user only: the test's own user is let in as well.
        if [[ -n $(compositor_user) ]]; then
            (as_compositor_user env DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} \
                xhost +si:localuser:"$(id -un)") >/dev/null 2>&1 || continue
        fi
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    done
    return 1
}

# start_compositor NAME DIR: starts it headless on an 800x600 output, its files in DIR, and
# waits until XWayland's window manager manages the screen. Sets COMPOSITOR_PID, DISPLAY and
# WAYLAND_DISPLAY; returns 1 when it does not come up within 30 seconds.
start_compositor() {
    COMPOSITOR=$1
    COMPOSITOR_DIR=$2
    compositor_dir "$COMPOSITOR_DIR"
    local run=(env -i PATH=/usr/bin:/bin HOME="$COMPOSITOR_DIR/home"
        XDG_RUNTIME_DIR="$COMPOSITOR_DIR/runtime" XDG_CONFIG_HOME="$COMPOSITOR_DIR/home/.config"
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
        WLR_HEADLESS_OUTPUTS=1 LIBGL_ALWAYS_SOFTWARE=1 GSETTINGS_BACKEND=memory)
    WAYLAND_DISPLAY=wayland-rrz
    case $COMPOSITOR in
    weston)
        run+=(weston --socket="$WAYLAND_DISPLAY" --backend=headless-backend.so
            --use-pixman --width="$SCREEN_WIDTH" --height="$SCREEN_HEIGHT" --xwayland --debug --idle-time=0) ;;
    sway)
        cat >"$COMPOSITOR_DIR/sway.conf" <<CONF
output HEADLESS-1 mode ${SCREEN_WIDTH}x${SCREEN_HEIGHT} bg #3060C0 solid_color
xwayland enable
CONF
        run+=(WAYLAND_DISPLAY= sway -c "$COMPOSITOR_DIR/sway.conf") ;;
    cage)
        # cage ends with its one program: this one holds it up until the test ends it.
        run+=(cage -- sleep infinity) ;;
    mutter)
        run+=(dbus-run-session -- mutter --headless --wayland --wayland-display="$WAYLAND_DISPLAY"
            --virtual-monitor "${SCREEN_WIDTH}x${SCREEN_HEIGHT}") ;;
    kwin)
        # A copy without the file capability that this container's bounding set lacks.
        cp /usr/bin/kwin_wayland "$COMPOSITOR_DIR/kwin_wayland"
        run+=(QT_QPA_PLATFORM=offscreen dbus-run-session -- "$COMPOSITOR_DIR/kwin_wayland" --virtual
            --width "$SCREEN_WIDTH" --height "$SCREEN_HEIGHT" --xwayland
            --socket "$WAYLAND_DISPLAY") ;;
    *) return 1 ;;
    esac
    (cd "$COMPOSITOR_DIR/home" && as_compositor_user "${run[@]}") \
        >"$COMPOSITOR_DIR/compositor.log" 2>&1 &
    COMPOSITOR_PID=$!
    export WAYLAND_DISPLAY XDG_RUNTIME_DIR="$COMPOSITOR_DIR/runtime"
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        if x_display_up; then
            # sway and cage name their socket themselves.
            local socket
            for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
                [[ -S $socket ]] && WAYLAND_DISPLAY=${socket##*/}
            done
            sleep 0.5
            return 0
        fi
        kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stop_compositor() {
    if [[ -n ${COMPOSITOR_PID:-} ]]; then
        kill "$COMPOSITOR_PID" 2>/dev/null
        wait "$COMPOSITOR_PID" 2>/dev/null
        COMPOSITOR_PID=
    fi
}
