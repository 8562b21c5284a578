/*
 * Checks the line built from a session's facts: a fixed start with version, time and process
 * number, then an ending that varies with the displays and the Wine found.
 */
#include "session_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using platform::posix::session_start_line;
using platform::posix::SessionFacts;

// The time zone is set before any line is built because the line gives local time with its offset;
// elsewhere the same second would read differently.
TEST(SessionStart, NamesTheTimeTheVersionAndWhatWasFound) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2026-12-31 22:13:05 UTC
    constexpr std::time_t STARTED = 1798755185;
    // RRZ_VERSION is joined to its neighbours as adjacent literals, so it must be defined as a
    // quoted string.
    const std::string start =
        "rerazoz " RRZ_VERSION " session started 2026-12-31 22:13:05 +0000 (process 42); ";
    struct Case {
        const char* what;
        const char* display;
        const char* wayland;
        std::optional<std::string> wine;
        // A missing X display or Wine is said to be none, but a missing Wayland display is left
        // out altogether.
        std::string rest;
    };
    const std::vector<Case> cases = {
        {"nothing found", nullptr, nullptr, std::nullopt, "X display none; Wine none found"},
        {"empty displays are none", "", "", std::nullopt, "X display none; Wine none found"},
        {"an X display and Wine", ":1", nullptr, "/usr/bin/wine",
         "X display \":1\"; Wine \"/usr/bin/wine\""},
        {"XWayland", ":0", "wayland-0", "/opt/wine/bin/wine",
         "X display \":0\"; Wayland display \"wayland-0\"; Wine \"/opt/wine/bin/wine\""},
        {"Wayland without X", nullptr, "wayland-1", std::nullopt,
         "X display none; Wayland display \"wayland-1\"; Wine none found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionFacts facts{STARTED, 42, c.display, c.wayland, c.wine};
        EXPECT_EQ(session_start_line(facts), start + c.rest);
    }
}

} // namespace
