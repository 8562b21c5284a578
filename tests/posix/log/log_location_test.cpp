/*
 * Checks which directory is chosen for the logs from a table of values for XDG_STATE_HOME and
 * HOME, handed over as arguments, so the test's own environment plays no part.
 */
#include "log_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::posix::log_directory;

TEST(LogLocation, FollowsTheBaseDirectoryRulesForStateFiles) {
    struct Case {
        const char* what;
        const char* xdg_state_home;
        const char* home;
        // No value means no usable place: when XDG_STATE_HOME is unset, empty or relative the
        // choice falls to HOME, and a HOME that is unset, empty or relative gives nothing.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"XDG_STATE_HOME", "/x/state", "/home/p", "/x/state/rerazoz"},
        {"XDG_STATE_HOME without HOME", "/x/state", nullptr, "/x/state/rerazoz"},
        {"the default", nullptr, "/home/p", "/home/p/.local/state/rerazoz"},
        {"an empty XDG_STATE_HOME", "", "/home/p", "/home/p/.local/state/rerazoz"},
        {"a relative XDG_STATE_HOME is ignored", "state", "/home/p",
         "/home/p/.local/state/rerazoz"},
        {"a relative HOME names no place", nullptr, "home/p", std::nullopt},
        {"an empty HOME", nullptr, "", std::nullopt},
        {"neither", nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(log_directory(c.xdg_state_home, c.home), c.expected);
    }
}

} // namespace
