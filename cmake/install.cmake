# Install rules and packages. On Linux `cmake --install` lays out a player's install (the three
# programs, their manual pages, the desktop entry and icons, the AppStream metainfo, the
# documentation) under any prefix and DESTDIR, and CPack turns the same layout into a Debian
# package. For Windows the install is the content of a zip: rerazoz.exe and a short readme.
#
#   cmake --install BUILD --prefix PREFIX        (DESTDIR=... for a staged install)
#   cpack --config BUILD/CPackConfig.cmake       (.deb on Linux, .zip in the cross build)
#
# The stand-in child is not installed: it plays the game's programs in tests and in the
# demo, and a player's machine that had it would find a fake "mymenu" on its PATH.

include(GNUInstallDirs)

set(RRZ_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RRZ_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)
set(RRZ_PACKAGE_MAINTAINER "Rerazoz launcher developers <rerazoz@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Directories that the install makes get 0755, narrowed by the installer's umask (mkdir's
# rule); a package's are widened again by packaging/cpack_pre_build.cmake.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME rerazoz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RRZ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher of the game Rerazoz")
# Wrapped as dpkg shows it; the summary above becomes its first line.
set(CPACK_PACKAGE_DESCRIPTION "\
The launcher covers the screen with a black backdrop window and runs the\n\
game's set-up, menu and game programs one after another, steering between\n\
them through keys in the game's profile files. It reads the game's install\n\
root from a registry file in the Windows registry editor's format or from\n\
a Wine prefix, and starts the game's Windows programs through Wine.\n\
\n\
The package also holds rerazoz-profile, which reads and writes keys of the\n\
game's profile files from scripts. The game itself is not part of it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${RRZ_PACKAGING_DIR}/cpack_project_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${RRZ_PACKAGING_DIR}/cpack_pre_build.cmake)

if(WIN32)
    install(TARGETS rerazoz RUNTIME DESTINATION .)
    # Notepad before Windows 10 shows a text with bare line feeds on one line.
    configure_file(${RRZ_PACKAGING_DIR}/README-windows.txt.in
                   ${RRZ_PACKAGING_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${RRZ_PACKAGING_BINARY_DIR}/README.txt DESTINATION .)

    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win32)
    include(CPack)
    return()
endif()

# The programs and the desktop entry that names them by full path: their directory depends on
# the prefix, known only at install time (see cmake/install_programs.cmake).
install(CODE "
    set(rrz_programs \"$<TARGET_FILE:rerazoz>;$<TARGET_FILE:rerazoz-profile>;\
$<TARGET_FILE:rerazoz-setup>\")
    set(rrz_strip \"${CMAKE_STRIP}\")
    set(rrz_bindir \"${CMAKE_INSTALL_BINDIR}\")
    set(rrz_datadir \"${CMAKE_INSTALL_DATADIR}\")
    set(rrz_desktop_template \"${RRZ_DESKTOP_TEMPLATE}\")
    set(rrz_desktop_work \"${RRZ_PACKAGING_BINARY_DIR}/installed\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/install_programs.cmake\")
")

# The catalogs of the boxes' texts, installed after the programs (whose install refuses a prefix
# that CMake can't install into, before anything lands), and the translated desktop entry's
# template and metainfo that the rules around them install.
add_subdirectory(${CMAKE_SOURCE_DIR}/po ${CMAKE_BINARY_DIR}/po)

# The icon at each size a theme or a software centre may want, drawn by the build's generator.
set(RRZ_HICOLOR_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(rrz_theme_icons)
foreach(size IN ITEMS 32 64 128 256)
    list(APPEND rrz_theme_icons ${RRZ_HICOLOR_DIR}/${size}x${size}/apps/rerazoz.png)
endforeach()
add_custom_command(OUTPUT ${rrz_theme_icons}
    COMMAND make_icon --hicolor ${RRZ_HICOLOR_DIR}
    DEPENDS make_icon
    COMMENT "Drawing the launcher's theme icons"
    VERBATIM)
add_custom_target(rerazoz_theme_icons ALL DEPENDS ${rrz_theme_icons})
install(DIRECTORY ${RRZ_HICOLOR_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# What software centres show of the launcher; they find it by its desktop entry.
install(FILES ${RRZ_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go in compressed with gzip -9n, as Debian asks: no name
# and no time stamp in the header, so the same text always gives the same bytes.
find_program(RRZ_GZIP gzip REQUIRED)
configure_file(${RRZ_PACKAGING_DIR}/rerazoz.6.in ${RRZ_PACKAGING_BINARY_DIR}/rerazoz.6 @ONLY)
configure_file(${RRZ_PACKAGING_DIR}/rerazoz-setup.6.in ${RRZ_PACKAGING_BINARY_DIR}/rerazoz-setup.6
               @ONLY)
configure_file(${RRZ_PACKAGING_DIR}/rerazoz-profile.1.in
               ${RRZ_PACKAGING_BINARY_DIR}/rerazoz-profile.1 @ONLY)
configure_file(${RRZ_PACKAGING_DIR}/changelog ${RRZ_PACKAGING_BINARY_DIR}/changelog COPYONLY)
set(rrz_compressed)
foreach(name IN ITEMS rerazoz.6 rerazoz-setup.6 rerazoz-profile.1 changelog)
    set(plain ${RRZ_PACKAGING_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${plain}.gz
        COMMAND ${RRZ_GZIP} -9nkf ${plain}
        DEPENDS ${plain}
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND rrz_compressed ${plain}.gz)
endforeach()
add_custom_target(rerazoz_docs ALL DEPENDS ${rrz_compressed})

install(FILES ${RRZ_PACKAGING_BINARY_DIR}/rerazoz.6.gz ${RRZ_PACKAGING_BINARY_DIR}/rerazoz-setup.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${RRZ_PACKAGING_BINARY_DIR}/rerazoz-profile.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RRZ_PACKAGING_DIR}/copyright ${RRZ_PACKAGING_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${RRZ_PACKAGING_DIR}/rerazoz.reg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libX11, libXrandr, libXRes, libXss, libdbus and libXft are loaded at run time, so
# dpkg-shlibdeps can't see them; without libX11 the launcher still runs the game, only with no
# backdrop window, without libXrandr a screen mode that the game leaves behind is not put back,
# without libXRes the backdrop on weston and the wlroots desktops knows a program's window by
# what the window says, without libXss and libdbus the screen saver is not held off while the
# game runs, and without libXft (or a font such as DejaVu Sans) its boxes are drawn in the X
# server's own bitmap fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libx11-6, libxrandr2, libxres1, libxss1, libdbus-1-3, libxft2, fonts-dejavu-core")
# The game's own programs are Windows programs; the launcher starts them through Wine.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS wine)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
