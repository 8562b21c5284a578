# Run at install time (cmake --install, and cpack's staging install): the programs into the
# directory chosen for this prefix, and the desktop entry naming them there by full path.
#
# Debian keeps games and their tools in /usr/games: an install under /usr (the package's, or
# `cmake --install --prefix /usr`) puts the programs there, any other prefix keeps them in
# bin/. The prefix is only known at install time (cpack and --prefix both set it then), so the
# choice is made here; stripping follows `--strip` and CPack's CPACK_STRIP_FILES.
#
# Set by the install rule that includes this: rrz_programs (the program files), rrz_strip (the
# strip program), rrz_bindir, rrz_datadir (CMAKE_INSTALL_BINDIR and _DATADIR),
# rrz_desktop_template (packaging/rerazoz.desktop.in) and rrz_desktop_work (a scratch folder).
include(${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cmake)

# CMake's file commands take a backslash for a directory separator, so the programs would land
# elsewhere than the desktop entry says.
if(CMAKE_INSTALL_PREFIX MATCHES "\\\\")
    message(FATAL_ERROR "The install prefix \"${CMAKE_INSTALL_PREFIX}\" holds a backslash, which "
                        "CMake reads as a directory separator: choose a prefix without one.")
endif()
# The desktop entry needs the programs' absolute path.
get_filename_component(rrz_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(rrz_prefix MATCHES "^/usr/*$")
    set(rrz_program_dir "/usr/games")
else()
    string(REGEX REPLACE "/+$" "" rrz_program_dir "${rrz_prefix}")
    set(rrz_program_dir "${rrz_program_dir}/${rrz_bindir}")
endif()

foreach(rrz_program IN LISTS rrz_programs)
    file(INSTALL DESTINATION "${rrz_program_dir}" TYPE EXECUTABLE FILES "${rrz_program}")
    get_filename_component(rrz_name "${rrz_program}" NAME)
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND "${rrz_strip}" "$ENV{DESTDIR}${rrz_program_dir}/${rrz_name}")
    endif()
endforeach()

# The paths as the installed system sees them: DESTDIR only stages the files.
rrz_desktop_string(RRZ_LAUNCHER_TRYEXEC "${rrz_program_dir}/rerazoz")
rrz_desktop_exec_argument(RRZ_LAUNCHER_EXEC "${rrz_program_dir}/rerazoz")
rrz_desktop_exec_argument(RRZ_SETUP_EXEC "${rrz_program_dir}/rerazoz-setup")
# Installs of one build into other places may run at once (the packaging tests do): each
# configures its entry in a folder of its own.
string(SHA1 rrz_destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(rrz_desktop_work "${rrz_desktop_work}/${rrz_destination}")
configure_file("${rrz_desktop_template}" "${rrz_desktop_work}/rerazoz.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${rrz_datadir}/applications" TYPE FILE
     FILES "${rrz_desktop_work}/rerazoz.desktop")
file(REMOVE_RECURSE "${rrz_desktop_work}")
