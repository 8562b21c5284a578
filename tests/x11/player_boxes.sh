#!/bin/bash
# The boxes a player sees when a session could not play, under a real window manager on a
# private Xvfb: for each fault, a whole session of the launcher in an install of its own. The
# box's window must appear with its title, stand above the black backdrop and take the Return
# key (so it has the focus without a click); the launcher must then end with status 0, and its
# standard error name the cause. A session that played shows no box, and a session shows one
# box at most.
# Usage: player_boxes.sh WM LAUNCHER SCREENSHOT_DIR X11_TEST_TOOL
# Skipped (77) where WM, Xvfb or an X tool is not installed.
set -u
. "${0%/*}/xvfb.sh"
. "${0%/*}/launcher_run.sh"
. "${0%/*}/desktop_checks.sh"

WM=$1
LAUNCHER=$2
SHOTS=$3
program=$(window_manager_program "$WM")
[ -n "$program" ] || { echo "unknown window manager $WM (one of: $DESKTOP_WINDOW_MANAGERS)"; exit 2; }
require_programs Xvfb xprop xwininfo xdotool xrdb import convert "$program"
X11_TEST_TOOL=$4 # frame_of, for the stacking order

BACKDROP="Rerazoz Version 0.9"
WORK=$(mktemp -d)
LOG=$WORK/home/.local/state/rerazoz/session.log
LAUNCHER_PID=

cleanup() {
    stop_launcher
    stop_window_manager
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT

# A menu program that ends at once, leaving the profile files as they were.
quick_menu() { printf '#!/bin/sh\nexit 0\n' >"$1/mymenu" && chmod +x "$1/mymenu"; }
# A Windows program cut off after its DOS header, which points past the file's end.
damaged_menu() {
    { printf 'MZ'; head -c 58 /dev/zero; printf '\x00\x10\x00\x00'; } >"$1/MYMENU.EXE"
}

# fresh_install CASE: an install root of the case's own with DATA and the graphics settings
# file, and a registry file that names it. Prints the root.
fresh_install() {
    local root=$WORK/$1/Rerazoz
    mkdir -p "$root/DATA"
    : >"$root/DATA/SETTING.HAL"
    write_registry_file "$root" key
    echo "$root"
}

any_box() { xwininfo -root -tree 2>/dev/null | grep -qE '"(Rerazoz: |Menusystem-Alarm)'; }

# answer TITLE WAY: Return, Escape, or a click on the box's OK button (centred, 12 pixels
# above its bottom edge, 24 high, at 96 dpi; SCALE times that at SCALE times 96).
answer() {
    case $2 in
    click)
        local id width height
        id=$(window_id "$1")
        read -r width height < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 }
            END { print w, h }')
        xdotool mousemove --window "$id" $((width / 2)) $((height - 24 * ${SCALE:-1})) click 1
        ;;
    *) xdotool key "$2" ;;
    esac
}

# session CASE TITLE CAUSE ROOT [VARIABLE=VALUE...]: a session started in ROOT; its box is the
# window TITLE, and CAUSE a fixed text of its standard error. ANSWER (default Return) is how
# the box is answered.
session() {
    local case=$1 title=$2 cause=$3 root=$4 way=${ANSWER:-Return}
    shift 4
    start_launcher "$root" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_STATE_HOME="$WORK/home/.local/state" WINEPREFIX="$WORK/home/.wine" "$@"
    wait_until 150 window_is_mapped "$title" ||
        fail "$WM, $case: no box \"$title\"; standard error: $(cat "$WORK/stderr")"
    # The registry alarm comes before the backdrop exists.
    if window_is_mapped "$BACKDROP"; then
        wait_until 50 child_stands_above "$title" "$BACKDROP" ||
            fail "$WM, $case: the box is behind the backdrop"
    fi
    sleep 0.5 # drawn
    import -window root "$SHOTS/$WM-$case.png" || fail "no screenshot"
    launcher_running || fail "$WM, $case: the launcher did not wait for the box"
    answer "$title" "$way"
    expect_launcher_ends "$WM, $case: after $way on the box"
    any_box && fail "$WM, $case: a box is left"
    grep -qF -- "$cause" "$WORK/stderr" ||
        fail "$WM, $case: standard error does not say [$cause]: $(cat "$WORK/stderr")"
    grep -qF -- "$cause" "$LOG" || fail "$WM, $case: the log does not say [$cause]: $(cat "$LOG")"
    # The log says which box the session showed, and how the player answered it.
    local how="the $way key"
    [ "$way" = click ] && how="a click on OK"
    for line in "box \"$title\" shown" "box \"$title\" answered with $how"; do
        grep -qF -- " $line" "$LOG" || fail "$WM, $case: the log does not say [$line]: $(cat "$LOG")"
    done
    echo "ok: $WM, $case (box answered with $way)"
}

mkdir -p "$SHOTS" "$WORK/home"
start_xvfb || fail "no Xvfb server came up"
start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
    fail "$WM did not come up: $(tail -n 5 "$WORK/wm.log")"

root=$(fresh_install menu-missing)
session menu-missing "Rerazoz: the menu program can't be started" \
    "The menu program \"mymenu\" was not found in the game's folder \"$root\", nor along PATH: " \
    "$root"

root=$(fresh_install root-missing)
write_registry_file "$WORK/root-missing/Moved" key
session root-missing "Rerazoz: the game's folder can't be opened" \
    "the install root \"$WORK/root-missing/Moved\" can't be entered" \
    "$root"

root=$(fresh_install damaged)
damaged_menu "$root"
session damaged "Rerazoz: a game program is damaged" "can't be started: it begins as a Windows" \
    "$root"

# What a failed copy leaves as MYMENU.EXE, with a mymenu of anyone's along PATH that must not
# run in its place.
root=$(fresh_install no-program)
: >"$root/MYMENU.EXE"
mkdir -p "$WORK/no-program/bin"
printf '#!/bin/sh\ntouch "%s"\n' "$WORK/no-program/ran" >"$WORK/no-program/bin/mymenu"
chmod +x "$WORK/no-program/bin/mymenu"
session no-program "Rerazoz: a game program is damaged" \
    "\"$root/MYMENU.EXE\" can't be started: it is named as a Windows program but is empty" \
    "$root" PATH="$WORK/no-program/bin:$PATH"
[ ! -e "$WORK/no-program/ran" ] || fail "$WM, no-program: the mymenu along PATH ran"

root=$(fresh_install spinning)
quick_menu "$root"
printf '[MenuSystem]\r\nRestart=YES\r\n' >"$root/DATA/VT_MENUSYSTEM.INI"
session spinning "Rerazoz: the game keeps ending at once" "ending the launch loop: 10 programs" \
    "$root"

root=$(fresh_install data-missing)
rm -r "$root/DATA"
quick_menu "$root"
session data-missing "Rerazoz: the game's DATA folder can't be written" \
    "The game's DATA folder \"$root/DATA\" is missing" "$root"

root=$(fresh_install data-read-only)
quick_menu "$root"
chmod a-w "$root/DATA"
if [ -w "$root/DATA" ]; then
    echo "skipped: $WM, data-read-only (the tests run with a user that writes anything)"
else
    session data-read-only "Rerazoz: the game's DATA folder can't be written" \
        "The game's DATA folder \"$root/DATA\" can't be written" "$root"
fi
chmod u+w "$root/DATA"

root=$(fresh_install menu-file-read-only)
quick_menu "$root"
printf '[MenuSystem]\r\nCall_to=Start\r\n' >"$root/DATA/VT_MENUSYSTEM.INI"
chmod a-w "$root/DATA/VT_MENUSYSTEM.INI"
session menu-file-read-only "Rerazoz: the game's DATA folder can't be written" \
    "The game's DATA folder \"$root/DATA\" holds VT_MENUSYSTEM.INI read-only" "$root"

# No install key: the registry alarm, then the current directory as the root; it has no menu
# program, which the session's one box does not tell again.
root=$(fresh_install alarm)
write_registry_file "$root" nokey
session alarm "Menusystem-Alarm" "install key looked for in, in order: the registry file" "$root" \
    RERAZOZ_TRACE=1
grep -qF "The menu program \"mymenu\" was not found in" "$WORK/stderr" ||
    fail "$WM, alarm: the missing menu is not noticed: $(cat "$WORK/stderr")"

# No Wine for a Windows menu program: the Wine box, at the failure, is the session's one box.
root=$(fresh_install no-wine)
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } >"$root/MYMENU.EXE"
session no-wine "Rerazoz: Wine is needed" "is a Windows program: Wine is needed to run it" "$root" \
    RERAZOZ_WINE="$WORK/no-wine-here"

# A Wine that fails at once (its 32-bit part missing, a damaged prefix): Wine's lines, the
# mends, and the prefix to move aside.
root=$(fresh_install wine-fails)
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00PE\x00\x00'; } >"$root/MYMENU.EXE"
cat >"$WORK/wine-fails/wine" <<'WINE'
#!/bin/sh
echo '0024:err:module:import_dll Library KERNEL32.dll (which is needed by L"C:\windows\system32\start.exe") not found' >&2
echo '0024:err:module:loader_init Importing dlls for L"C:\windows\system32\start.exe" failed, status c0000135' >&2
exit 1
WINE
chmod +x "$WORK/wine-fails/wine"
# A prefix made already: the stand-in makes none, and the launcher would make a missing one.
mkdir -p "$WORK/home/.wine" && : >"$WORK/home/.wine/system.reg"
session wine-fails "Rerazoz: Wine could not run the game" \
    "Wine could not run the game's programs: \"$root/MYMENU.EXE\" ended within a second, with status 1" \
    "$root" RERAZOZ_WINE="$WORK/wine-fails/wine"
grep -qF "mymenu: 0024:err:module:import_dll Library KERNEL32.dll" "$LOG" ||
    fail "$WM, wine-fails: Wine's lines are not in the log: $(cat "$LOG")"

# The other answers, as for the alarm box: Escape, and a click on OK.
for way in Escape click; do
    root=$(fresh_install menu-missing-$way)
    ANSWER=$way session menu-missing-$way "Rerazoz: the menu program can't be started" \
        "The menu program \"mymenu\" was not found in the game's folder \"$root\"" "$root"
done

# A folder named in the player's language, at the desktop's text size of 96 and of 192 dpi
# (Xft.dpi, as GNOME, KDE and xrdb set it), on a screen that holds the box at 192: the box
# draws the name as it is, twice as large at 192, and stays on the screen with its OK button.
stop_window_manager
stop_xvfb
XVFB_SCREEN=1920x1080x24 start_xvfb || fail "no Xvfb server of 1920x1080 came up"
start_window_manager "$WM" "$WORK/wm-home" "$WORK/wm.log" ||
    fail "$WM did not come up on 1920x1080: $(tail -n 5 "$WORK/wm.log")"
for dpi in 96 192; do
    root=$(fresh_install "Téléchargements/Jeux/Été/Игры-$dpi")
    printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge - || fail "xrdb could not set Xft.dpi"
    SCALE=$((dpi / 96)) ANSWER=click session "names-$dpi" "Rerazoz: the menu program can't be started" \
        "The menu program \"mymenu\" was not found in the game's folder \"$root\"" "$root"
    box_size=$(grep -o 'box: .* px (.*), [0-9]*x[0-9]*' "$LOG" | tail -n 1)
    echo "   $box_size"
    case $dpi in
    96) [[ $box_size == *" 13 px (96 dpi, from Xft.dpi)"* ]] || fail "$WM: at 96 dpi: $box_size" ;;
    192) [[ $box_size == *" 27 px (192 dpi, from Xft.dpi)"* ]] || fail "$WM: at 192 dpi: $box_size" ;;
    esac
    xrdb -nocpp -remove
done

# Without a display: no box, and the notice on standard error and in the log.
root=$(fresh_install no-display)
start_launcher "$root" HOME="$WORK/home" XDG_STATE_HOME="$WORK/home/.local/state" DISPLAY=
expect_launcher_ends "$WM, no display: the launcher waits for a box"
for where in "$WORK/stderr" "$LOG"; do
    grep -qF "The menu program \"mymenu\" was not found in the game's folder \"$root\"" "$where" ||
        fail "$WM, no display: $where does not name the cause: $(cat "$where")"
done
grep -qF " box \"Rerazoz: the menu program can't be started\" not shown: no display" "$LOG" ||
    fail "$WM, no display: the log does not say that no box was shown: $(cat "$LOG")"
echo "ok: $WM, no display (the notice, no box)"

# A session that played: the menu ran and the player left it.
root=$(fresh_install played)
printf '#!/bin/sh\nsleep 1\n' >"$root/mymenu" && chmod +x "$root/mymenu"
start_launcher "$root" HOME="$WORK/home" XDG_STATE_HOME="$WORK/home/.local/state"
expect_launcher_ends "$WM, played: the launcher waits for a box"
[ ! -s "$WORK/stderr" ] || fail "$WM, played: standard error: $(cat "$WORK/stderr")"
echo "ok: $WM, played (no box)"
echo "PASS ($WM)"
