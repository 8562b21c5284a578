#!/bin/bash
# Installs the Debian 12 packages that a build needs, only those still missing.
#
#   tools/install-deps.sh build     compiler, CMake, GoogleTest, Google Benchmark, the headers of
#                                   Xlib, RandR, X-Resource, the X screen saver extension, D-Bus,
#                                   Xft and fontconfig (the libraries themselves are loaded at
#                                   run time), and gettext, whose msgfmt builds the translations
#   tools/install-deps.sh test      the above, plus Xvfb, Xorg with the dummy video driver (the
#                                   display tests' screen modes), the X tools and the window
#                                   managers the window tests use, the packaging tests'
#                                   checkers (appstream-compose builds a software catalogue as
#                                   a distribution does; gio, in libglib2.0-bin, starts the
#                                   desktop entry as GNOME's menus read it), and the headless
#                                   Wayland compositors with XWayland of the Wayland tier, and
#                                   python3-dbusmock, the desktop's screen saver services'
#                                   stand-in on a test's own session bus, and the locales'
#                                   sources, from which the tests make the players' locales,
#                                   and gettext(1), which looks their words up
#   tools/install-deps.sh windows   the MinGW-w64 cross compiler, 32-bit Wine, 64-bit Wine for
#                                   the prefix of the 64-bit Windows sessions, and what the
#                                   Wine tier's screen checks use
#   tools/install-deps.sh test windows
#                                   both: every package that any test or tier uses, which
#                                   tools/test.sh installs before the first test runs
# The test group has the Wine and MinGW-w64 of the Windows children that ctest's own tests start
# (the Wine route's probe, the Wayland tier's Wine child); the windows group has the build group
# and what the Wine tier builds and runs natively, so tests/wine/run.sh needs no other list.
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
       libx11-dev libxrandr-dev libxres-dev libxss-dev libdbus-1-dev libxft-dev libfontconfig-dev
       libxdamage-dev libxdamage1 gettext)
# The boxes' fonts: Xft with fontconfig and a common scalable font, and the server's own fonts
# (the misc fonts have Cyrillic) for the font set that stands in where Xft is missing.
fonts=(libxft2 libfontconfig1 fonts-dejavu-core xfonts-base)
# The window managers: the backdrop is checked under three of different families.
desktops=(openbox icewm metacity)
# A real X server with RandR modes, outputs and gamma: Xvfb has one fixed mode.
modes=(xserver-xorg-core xserver-xorg-video-dummy)
# The Wayland tier: compositors of three families with XWayland, grim for the wlroots ones'
# screenshots (weston takes its own), and the X11 window managers of two more desktops.
wayland=(weston sway cage xwayland grim mutter kwin-wayland xfwm4 kwin-x11 dbus util-linux)
# The X-Resource library, which the launcher loads at run time to tell whose a window is.
runtime=(libxres1)
test=("${build[@]}" "${runtime[@]}" "${fonts[@]}" xvfb "${modes[@]}" xdotool imagemagick
      x11-utils x11-xserver-utils clang libclang-rt-14-dev libinih-dev lintian desktop-file-utils
      appstream appstream-compose libglib2.0-bin dpkg-dev man-db python3-dbusmock dbus-daemon
      dbus-bin locales gettext-base "${desktops[@]}" "${wayland[@]}")
windows=(g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb "${modes[@]}" x11-xserver-utils xdotool
         imagemagick x11-utils "${desktops[@]}")
# Windows children started by ctest's tests.
wine_children=(g++-mingw-w64-i686 wine wine32:i386)
test+=("${wine_children[@]}")
# The Wine tier cross-builds GoogleTest from its sources and builds its session runner natively.
windows+=("${build[@]}" googletest)

wanted=()
for group in "${@:-build}"; do
    case $group in
        build) wanted+=("${build[@]}") ;;
        test) wanted+=("${test[@]}") ;;
        windows) wanted+=("${windows[@]}") ;;
        *) echo "usage: $0 [build|test|windows]..." >&2; exit 2 ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    if [[ " ${missing[*]} " != *" $package "* ]] &&
        ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install as root: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}"
