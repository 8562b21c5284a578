# shellcheck shell=bash
# Checks of rerazoz.exe as a file: what Windows sees before it runs a line of it.
# Sourced by run.sh; uses lib.sh.

# The system DLLs the launcher may import: anything else would have to be installed.
RRZ_SYSTEM_DLLS="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll"
# The functions of those DLLs that Windows XP has and the launcher may import.
RRZ_XP_IMPORTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xp_imports.txt

# run_exe_checks EXE WORK_DIR
run_exe_checks() {
    local exe=$1 work=$2
    local headers=$work/objdump.txt resources=$work/resources.rc
    if ! i686-w64-mingw32-objdump -p "$exe" >"$headers" 2>&1; then
        fail "exe: objdump reads $exe"
        return
    fi
    # windres turns the resource section back into a script: names, types and values.
    i686-w64-mingw32-windres -i "$exe" -O rc 2>&1 | grep -v '^  0x' >"$resources"

    check "exe: PE32 image for 32-bit x86" \
        grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' "$headers"
    check "exe: subsystem Windows GUI" \
        grep -Eq '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' "$headers"

    local imports unexpected=""
    imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$headers" | tr '[:upper:]' '[:lower:]' | sort -u | tr '\n' ' ')
    for dll in $imports; do
        [[ " $RRZ_SYSTEM_DLLS " == *" $dll "* ]] || unexpected+="$dll "
    done
    echo "     imports: $imports"
    same "exe: imports only system DLLs" "" "$unexpected"
    # An import table that could not be read would pass the line above.
    check "exe: imports KERNEL32 and USER32" \
        test -n "$(grep -w kernel32.dll <<<"$imports")" -a -n "$(grep -w user32.dll <<<"$imports")"

    check "exe: subsystem and OS versions in the PE header at most 5.1 (Windows XP)" \
        versions_at_most_xp "$headers"
    local beyond_xp
    beyond_xp=$(imports_beyond_xp "$headers" "$RRZ_XP_IMPORTS")
    same "exe: every imported function is one that Windows XP has" "" "$beyond_xp"

    check "exe: icon group APPICON with one 32x32 image at 8 bits per pixel" \
        exe_has_app_icon "$resources"
    check "exe: version resource 0.9.0" \
        grep -q '^ FILEVERSION 0, 9, 0, 0$' "$resources"
    check "exe: version strings name the product and the launcher" \
        exe_has_version_strings "$resources"
    check "exe: no manifest requests an execution level" exe_has_no_execution_level "$exe" \
        "$resources"
    echo "     size of rerazoz.exe: $(stat -c %s "$exe") bytes"
}

# versions_at_most_xp HEADERS: the versions of Windows the image asks for, none above 5.1.
versions_at_most_xp() {
    awk '$1 ~ /^(Major|Minor)(OSystem|Subsystem)Version$/ { version[$1] = $2 + 0 }
         END {
             if (length(version) != 4) exit 1
             os = version["MajorOSystemVersion"] * 1000 + version["MinorOSystemVersion"]
             sub_ = version["MajorSubsystemVersion"] * 1000 + version["MinorSubsystemVersion"]
             printf "     OS version %d.%d, subsystem version %d.%d\n",
                 version["MajorOSystemVersion"], version["MinorOSystemVersion"],
                 version["MajorSubsystemVersion"], version["MinorSubsystemVersion"]
             exit !(os <= 5001 && sub_ <= 5001)
         }' "$1"
}

# imports_beyond_xp HEADERS ALLOWLIST: every imported function ("dll function") that the
# allowlist lacks, an import by ordinal as "dll #ordinal"; an import table that can't be read
# at all is reported too, so it never passes as empty.
imports_beyond_xp() {
    local imported
    imported=$(awk '/^\tDLL Name: / { dll = tolower($3); next }
                    /^PE File Base Relocations/ { exit }
                    dll && /^\t[0-9a-f]+\t/ { print dll, ($3 == "<none>" ? "#" $2 : $3) }' "$1" |
        LC_ALL=C sort -u)
    if ! grep -q '^kernel32.dll CreateProcessA$' <<<"$imported"; then
        echo "(no import table read)"
        return
    fi
    LC_ALL=C comm -23 <(printf '%s\n' "$imported") <(grep -v -e '^#' -e '^$' "$2" | LC_ALL=C sort -u)
}

exe_has_app_icon() {
    awk '/^"APPICON" 14 \/\* RT_GROUP_ICON \*\//{inside = 1}
         inside && /Has 1 elements/ {count = 1}
         inside && /"\\040\\040\\000\\000", 1, 8,/ {image = 1}
         inside && /^END/ {exit}
         END {exit !(count && image)}' "$1"
}

exe_has_version_strings() {
    grep -q 'VALUE "ProductName", "Rerazoz"$' "$1" &&
        grep -q 'VALUE "FileDescription", "Rerazoz launcher"$' "$1" &&
        grep -q 'VALUE "FileVersion", "0.9.0"$' "$1"
}

# Without a manifest Windows treats the launcher like the game's older programs; one that
# is there must at least leave the execution level alone. A manifest is UTF-8 text in the
# resource section, so a plain search of the file finds the element.
exe_has_no_execution_level() {
    if grep -q '/\* Type: manifest' "$2"; then
        echo "     rerazoz.exe carries a manifest"
    fi
    ! grep -aq 'requestedExecutionLevel' "$1"
}

# is_console_program EXE...: every one has the Windows console subsystem, so that it keeps
# the console it was started from (the tools are run from scripts and terminals).
is_console_program() {
    local exe headers
    for exe in "$@"; do
        headers=$(i686-w64-mingw32-objdump -p "$exe" 2>/dev/null)
        grep -Eq '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" ||
            return 1
    done
}
