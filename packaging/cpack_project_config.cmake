# Read by cpack once per generator, after CPackConfig.cmake.

# Without dpkg-shlibdeps CPack still builds a .deb, silently without its library
# dependencies; such a package installs anywhere and then fails to start.
if(CPACK_GENERATOR STREQUAL "DEB")
    find_program(RRZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT RRZ_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps (Debian package dpkg-dev) "
                            "to fill in its dependencies.")
    endif()
endif()
