// How the launcher runs Wine to make a prefix: the words, the environment and the time it
// allows.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// `wine` wineboot --init: through the Wine program itself, so that any Wine (a build of its
// own, a wrapper script) runs its own wineboot, which a "wineboot" beside it need not be.
std::vector<std::string> wineboot_argv(const std::string& wine);

// The children's `environment` ("NAME=VALUE" each, as environ holds them) for wineboot: with
// the overrides the children get, `overrides` (the player's own, then the settings'), and
// Wine's menu-entry builder turned off after them, as Wine front ends make a prefix, so that
// a fresh prefix does not fill the desktop's menu with Wine's own entries. An override of the
// player's or the settings' for the builder is kept as it is.
std::vector<std::string> wineboot_environment(char* const* environment, std::string_view overrides);

// How long the launcher waits for wineboot: a fresh prefix takes 10 to 20 s on a desktop, a
// minute on a slow disk; one not made after three minutes waits for something that doesn't
// come. Tests shorten it with RRZ_TEST_PREFIX_SECONDS (a number of seconds below the bound).
std::chrono::seconds wineboot_bound();

} // namespace platform::posix
