// Whether a directory can be the player's Wine prefix: the one check that the prefix store
// and the settings' Prefix both make.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

inline constexpr const char* NO_PREFIX_DIRECTORY = "is no directory";
inline constexpr const char* NOT_THE_PLAYERS_PREFIX = "is not the player's own";

// Why `prefix` is no Wine prefix of the player's (NO_PREFIX_DIRECTORY, NOT_THE_PLAYERS_PREFIX),
// or nothing when it is a directory of the player's own. Wine runs nothing in a prefix that
// another user owns, and a root read from one, or a path mapped through its drives, could
// start any program that user put there.
std::optional<std::string> why_not_players_prefix(const std::string& prefix);

} // namespace platform::posix
