// A test that can't run because a Debian package is not installed: skipped on a developer's
// machine, which may lack it, but failed under CI (CI=true), where tools/test.sh installs
// every package that a test uses before any test runs, so that a package left out of
// tools/install-deps.sh shows instead of hiding behind a skip.
#pragma once

#include <cstdlib>
#include <string_view>

inline bool every_package_expected() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Ends the test: WHAT is not installed (Debian: PACKAGE).
#define SKIP_FOR_MISSING_PACKAGE(what, package)                                                    \
    do {                                                                                           \
        if (every_package_expected()) {                                                            \
            FAIL() << "not installed: " << (what) << " (Debian: " << (package)                     \
                   << "); under CI every package the tests use is installed first "                \
                      "(tools/install-deps.sh)";                                                   \
        }                                                                                          \
        GTEST_SKIP() << "not installed: " << (what) << " (Debian: " << (package) << ")";           \
    } while (false)
