# shellcheck shell=bash
# How a test script says that it, or a part of it, can't run here. Sourced by the test
# scripts (through tests/x11/xvfb.sh, tests/install/common.sh, tests/wayland/compositors.sh
# and tests/x11/xorg_dummy.sh, or directly), not run on its own.
#
# A test that can't run for a program or a package that is not installed is skipped, naming
# the Debian package that brings it: a developer's machine may lack it. Under CI (CI=true)
# it fails instead: tools/test.sh installs every package that a test uses before any test
# runs, so a missing one there is a fault of the set-up (a package left out of
# tools/install-deps.sh), which a skip would hide. A test that can't run for another reason
# (it needs root, or a user other than root, or a kernel feature) is skipped everywhere, and
# says why.

# ctest's SKIP_RETURN_CODE for the scripts.
SKIP_STATUS=77

# True under CI, where every package a test uses is installed first.
every_package_expected() {
    [[ ${CI:-} == true ]]
}

# debian_package_of PROGRAM: the Debian 12 package that brings PROGRAM, the ones the tests use.
debian_package_of() {
    case $1 in
    Xvfb) echo xvfb ;;
    xprop | xwininfo | xkill | xev) echo x11-utils ;;
    xrandr | xhost | xset | xrdb) echo x11-xserver-utils ;;
    xdotool) echo xdotool ;;
    import | convert) echo imagemagick ;;
    openbox | icewm | metacity | xfwm4 | sway | cage | grim | mutter | lintian) echo "$1" ;;
    kwin_x11) echo kwin-x11 ;;
    kwin_wayland) echo kwin-wayland ;;
    weston | weston-screenshooter) echo weston ;;
    Xwayland) echo xwayland ;;
    dbus-run-session) echo dbus ;;
    dbus-send) echo dbus-bin ;;
    setpriv | unshare) echo util-linux ;;
    dpkg-deb) echo dpkg ;;
    dpkg-shlibdeps | dpkg-parsechangelog) echo dpkg-dev ;;
    cmake | cpack) echo cmake ;;
    appstreamcli) echo appstream ;;
    desktop-file-validate) echo desktop-file-utils ;;
    gio) echo libglib2.0-bin ;;
    man) echo man-db ;;
    xgettext | msgfmt | msgcmp | msgattrib) echo gettext ;;
    gettext) echo gettext-base ;;
    localedef) echo locales ;;
    wine | wineboot | wineserver | winepath) echo wine ;;
    i686-w64-mingw32-g++) echo g++-mingw-w64-i686 ;;
    *) echo "unknown: add $1 to tests/support/skips.sh" ;;
    esac
}

# The Debian packages of PROGRAM..., each once, in order.
debian_packages_of() {
    local program package packages=()
    for program in "$@"; do
        package=$(debian_package_of "$program")
        [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
    done
    echo "${packages[*]}"
}

# skip_for_missing WHAT PACKAGES: ends the script, as WHAT is not installed (Debian:
# PACKAGES): skipped, or failed under CI.
skip_for_missing() {
    if every_package_expected; then
        echo "FAIL: not installed: $1 (Debian: $2); under CI every package the tests use is" \
            "installed first (tools/install-deps.sh)"
        exit 1
    fi
    echo "SKIPPED: not installed: $1 (Debian: $2)"
    exit "$SKIP_STATUS"
}

# skip_because WHY: ends the script as skipped for a reason no package mends, under CI too.
skip_because() {
    echo "SKIPPED: $1"
    exit "$SKIP_STATUS"
}

# missing_programs PROGRAM...: the ones of PROGRAM... that are not on PATH, on one line.
missing_programs() {
    local program missing=()
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 || missing+=("$program")
    done
    echo "${missing[*]}"
}

# require_programs PROGRAM...: ends the script (skip_for_missing) when one is not on PATH,
# naming every one missing and their packages.
require_programs() {
    local missing
    missing=$(missing_programs "$@")
    [[ -z $missing ]] && return 0
    # shellcheck disable=SC2086  # one word per program
    skip_for_missing "$missing" "$(debian_packages_of $missing)"
}

# part_left_out WHAT PACKAGES PART: PART of a test can't run, as WHAT is not installed (Debian:
# PACKAGES). Says so, and the rest of the test goes on; under CI ends the script as failed.
part_left_out() {
    if every_package_expected; then
        echo "FAIL: not installed: $1 (Debian: $2), so $3 can't run; under CI every package" \
            "the tests use is installed first (tools/install-deps.sh)"
        exit 1
    fi
    echo "note: not installed: $1 (Debian: $2), so $3 was left out"
}

# programs_for_part PART PROGRAM...: true when every PROGRAM is on PATH; otherwise false, after
# part_left_out (which ends the script under CI).
programs_for_part() {
    local part=$1 missing
    shift
    missing=$(missing_programs "$@")
    [[ -z $missing ]] && return 0
    # shellcheck disable=SC2086  # one word per program
    part_left_out "$missing" "$(debian_packages_of $missing)" "$part"
    return 1
}
