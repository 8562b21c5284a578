#!/bin/bash
# The Debian package: cpack builds it from the build, lintian finds no error in it (its
# warnings and notes are shown), it holds exactly the files of installed-files.txt under /usr,
# it composes into a software catalogue without an error (as a distribution's archive builds
# one), dpkg installs it and its md5sums hold, the installed launcher plays the demo session,
# and the desktop entry's Graphics set-up action runs the set-up program alone.
#
# dpkg installs into the real system only as root in CI (CI=true), as on a fresh machine;
# elsewhere into a scratch root (dpkg --root, no root needed), so a developer's system is
# never changed.
# Usage: debian_package.sh BUILD_DIR STANDIN SESSION
set -u
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
. "$here/common.sh" || exit 1
require_programs lintian dpkg-deb dpkg-shlibdeps cpack appstreamcli
appstreamcli compose --help >/dev/null 2>&1 ||
    skip_for_missing "appstreamcli compose" appstream-compose

BUILD=$1
STANDIN=$2
SESSION=$3
WORK=$(mktemp -d)
installed_here=
cleanup() {
    [[ -n $installed_here ]] && dpkg --purge rerazoz >/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$WORK"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: ${deb##*/}"
dpkg-deb --field "$deb" Package Version Section Priority Depends Recommends Suggests
[[ $(dpkg-deb --field "$deb" Section) == games ]] || fail "the package is not in section games"
dpkg-deb --field "$deb" Suggests | grep -qw wine || fail "the package does not suggest wine"
# The X libraries and libdbus are loaded at run time, where dpkg-shlibdeps can't see them, and
# the boxes' font is only wanted: recommended, never a dependency.
for library in libx11-6 libxrandr2 libxres1 libxss1 libdbus-1-3 libxft2 fonts-dejavu-core; do
    dpkg-deb --field "$deb" Recommends | grep -qw "$library" ||
        fail "the package does not recommend $library"
    dpkg-deb --field "$deb" Depends | grep -qw "$library" &&
        fail "the package depends on $library, which it only recommends"
done

dpkg-deb -x "$deb" "$WORK/contents" || fail "dpkg-deb -x failed"
check_installed_files "$WORK/contents" usr games
check_translations "$WORK/contents/usr"
check_compose "$WORK/contents" /usr "$WORK/compose"
# The changelog's newest entry must be this version, or dpkg and lintian tell two stories.
version=$(dpkg-deb --field "$deb" Version)
gzip -dc "$WORK/contents/usr/share/doc/rerazoz/changelog.gz" | head -n 1 |
    grep -q "^rerazoz ($version) " ||
    fail "packaging/changelog does not begin with an entry for version $version"

echo "lintian:"
lintian --display-info --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges'
[[ ${PIPESTATUS[0]} -eq 0 ]] || fail "lintian reports errors"

if [[ $(id -u) -eq 0 && ${CI:-} == true ]]; then
    dpkg-query -W rerazoz >/dev/null 2>&1 || installed_here=1
    dpkg -i "$deb" || fail "dpkg -i failed"
    dpkg --verify rerazoz || fail "the installed files differ from the package's md5sums"
    root=/
    echo "installed into the system"
else
    root="$WORK/root"
    admin="$root/var/lib/dpkg"
    mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
    : >"$admin/status"
    : >"$admin/available"
    # The scratch root has no libc6 and friends to satisfy Depends; the real system does.
    dpkg --root="$root" --force-not-root --force-depends --log="$WORK/dpkg.log" -i "$deb" \
        >"$WORK/dpkg.out" 2>&1 || { cat "$WORK/dpkg.out"; fail "dpkg --root -i failed"; }
    dpkg --root="$root" --force-not-root --verify rerazoz ||
        fail "the unpacked files differ from the package's md5sums"
    echo "installed into the scratch root $root"
fi

mkdir "$WORK/play"
play_demo_session "${root%/}/usr/games" "${root%/}/usr/games" "${root%/}/usr/share/doc/rerazoz" \
    "$STANDIN" "$SESSION" \
    "$here/demo-session.expected" "$WORK/play"
mkdir "$WORK/setup"
check_setup_action "${root%/}/usr/share/applications/rerazoz.desktop" /usr/games \
    "${root%/}/usr/games" "${root%/}/usr/share/doc/rerazoz" "$STANDIN" "$WORK/setup"
echo "PASS: the package passes lintian and composes, installs, plays the demo session and" \
    "runs the set-up alone from its desktop entry's action"
