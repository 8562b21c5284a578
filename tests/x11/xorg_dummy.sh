# shellcheck shell=bash
# A private Xorg server on the dummy video driver, for the tests that need real RandR modes,
# several outputs and CRTC gamma (Xvfb has one fixed mode). Sourced by the test scripts
# like xvfb.sh, not run on its own.
#
#   require_xorg_dummy      ends the script as skipped (77) when the server can't be had
#   start_xorg_dummy        starts it; sets DISPLAY and XORG_PID; returns 1 if none came up
#   stop_xorg_dummy         ends it and removes its files
#   xorg_dummy_second_output [MODE]
#                           lights the second output DUMMY1 right of DUMMY0 (default
#                           1024x768), so a test has two outputs on two CRTCs
#
# The server starts at 1920x1080 on DUMMY0 and offers 1920x1080, 1024x768, 800x600 and
# 640x480 by name (and the driver's list of standard modes besides); the dummy driver has
# sixteen outputs, of which only DUMMY0 has modes until a test gives another one some.

# shellcheck source=tests/support/skips.sh
. "${BASH_SOURCE[0]%/*}/../support/skips.sh"

XORG_DUMMY_BINARY=/usr/lib/xorg/Xorg
XORG_DUMMY_DRIVER=/usr/lib/xorg/modules/drivers/dummy_drv.so

require_xorg_dummy() {
    local missing=() packages=()
    [ -x "$XORG_DUMMY_BINARY" ] || { missing+=("$XORG_DUMMY_BINARY"); packages+=(xserver-xorg-core); }
    [ -f "$XORG_DUMMY_DRIVER" ] ||
        { missing+=("$XORG_DUMMY_DRIVER"); packages+=(xserver-xorg-video-dummy); }
    command -v xrandr >/dev/null 2>&1 || { missing+=(xrandr); packages+=(x11-xserver-utils); }
    [ ${#missing[@]} -eq 0 ] || skip_for_missing "${missing[*]}" "${packages[*]}"
    # Only root may give Xorg a configuration file by its full path; the wrapper that lets
    # others run it wants a console they own.
    [ "$(id -u)" -eq 0 ] || skip_because "the dummy Xorg server needs root here"
}

# The configuration: no input devices (none are there, and hot-plugging would look for
# udev), so the dummy driver's wish to skip the console holds and no virtual terminal is
# opened or switched; the four modes by name, 1920x1080 first.
xorg_dummy_config() {
    cat <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
    Option "DontZap" "true"
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
    Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1920x1080" "1024x768" "800x600" "640x480"
        Virtual 3840 1080
    EndSubSection
EndSection
EOF
}

# The server picks a free display number itself (-displayfd), so parallel tests get their
# own; no TCP, no reset when the last client leaves, its log and configuration private.
start_xorg_dummy() {

    XORG_DUMMY_DIR=$(mktemp -d)
    mkdir "$XORG_DUMMY_DIR/conf.d"
    xorg_dummy_config >"$XORG_DUMMY_DIR/xorg.conf"
    "$XORG_DUMMY_BINARY" -displayfd 3 -config "$XORG_DUMMY_DIR/xorg.conf" \
        -configdir "$XORG_DUMMY_DIR/conf.d" -logfile "$XORG_DUMMY_DIR/xorg.log" \
        -nolisten tcp -noreset -novtswitch 3>"$XORG_DUMMY_DIR/display" \
        </dev/null >"$XORG_DUMMY_DIR/output" 2>&1 &
    XORG_PID=$!
    for _ in $(seq 100); do
        if [ -s "$XORG_DUMMY_DIR/display" ]; then
            export DISPLAY=":$(tr -d '[:space:]' <"$XORG_DUMMY_DIR/display")"
            return 0
        fi
        kill -0 "$XORG_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "the dummy Xorg server did not come up:" >&2
    tail -n 20 "$XORG_DUMMY_DIR/output" >&2
    stop_xorg_dummy
    return 1
}

stop_xorg_dummy() {
    if [ -n "${XORG_PID:-}" ]; then
        kill "$XORG_PID" 2>/dev/null
        wait "$XORG_PID" 2>/dev/null
        XORG_PID=
    fi
    if [ -n "${XORG_DUMMY_DIR:-}" ]; then
        rm -rf "$XORG_DUMMY_DIR"
        XORG_DUMMY_DIR=
    fi
}

xorg_dummy_second_output() {
    local mode=${1:-1024x768}
    xrandr --addmode DUMMY1 "$mode" &&
        xrandr --output DUMMY1 --mode "$mode" --right-of DUMMY0
}
