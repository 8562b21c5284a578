# Tests that a missing package leaves out of the build: on a developer's machine, which may
# lack the package, they are left out with a line saying which package brings them; under CI
# (CI=true), where tools/test.sh installs every package that a test uses before configuring,
# the configuration fails instead, as a test script that finds a program missing fails there
# (tests/support/skips.sh).
#
# rrz_tests_need(WHAT PACKAGE): WHAT, which some tests need, is not on this machine.
function(rrz_tests_need what package)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "rerazoz: not installed: ${what} (Debian: ${package}); under CI "
            "every package the tests use is installed first (tools/install-deps.sh)")
    endif()
    message(STATUS "rerazoz: tests left out: not installed: ${what} (Debian: ${package})")
endfunction()
