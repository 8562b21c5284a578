# shellcheck shell=bash
# The screen as the display tests compare it, read with xrandr: sourced by the tests and by
# their child program.

# One line: the screen size, DUMMY0's place, gamma and brightness (xrandr's reading of the
# CRTC's gamma ramp), DUMMY1's place (or "off"), e.g.
# "screen 1920x1080 DUMMY0 1920x1080+0+0 gamma 1.0:1.0:1.0 brightness 1.0 DUMMY1 off".
display_state() {
    xrandr --verbose 2>/dev/null | awk '
        /^Screen 0:/ { screen = $8 "x" $10; sub(",", "", screen) }
        /^DUMMY[01] / {
            name = $1; geometry = "off"
            for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { geometry = $i; break }
            place[name] = geometry
        }
        /^[^ \t]/ && !/^DUMMY0 / { in0 = 0 }
        /^DUMMY0 / { in0 = 1 }
        in0 && /Gamma:/ { gamma = $2 }
        in0 && /Brightness:/ { brightness = $2 }
        END {
            printf "screen %s DUMMY0 %s gamma %s brightness %s DUMMY1 %s\n", screen,
                place["DUMMY0"], gamma, brightness, place["DUMMY1"] == "" ? "off" : place["DUMMY1"]
        }'
}

# The RandR time stamp of the last set request that changed the configuration.
display_timestamp() {
    xrandr --verbose 2>/dev/null | awk '/Timestamp:/ { print $2; exit }'
}
