// The Wine prefix that Wine would use: where the registry service reads the install key when
// there is no registry file, and what the session log names with its architecture.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// The prefix as Wine finds it: $WINEPREFIX, else ~/.wine. Wine refuses a WINEPREFIX that
// is not an absolute path, so that names no prefix here either; nor does a missing HOME.
std::optional<std::string> wine_prefix();

// Why the prefix is no store, as the registry service tells it.
inline constexpr const char* NO_PREFIX_DIRECTORY = "is no directory";
inline constexpr const char* NOT_THE_PLAYERS_PREFIX = "is not the player's own";

// Why the prefix is no store (NO_PREFIX_DIRECTORY, NOT_THE_PLAYERS_PREFIX), or nothing when
// it is a directory of the player's own. Wine runs nothing in a prefix that another user owns,
// and a root read from one, or a path mapped through its drives, could start any program that
// user put there: such a prefix is no store.
std::optional<std::string> why_no_prefix_store(const std::string& prefix);

// The log line that names the prefix and which Windows it is, from the options at the start
// of its system.reg, for example
//   Wine prefix "/home/player/.wine": win64 (64-bit)
// or why there is none to name: "no prefix yet" where Wine has not made it (no directory, or
// no system.reg in it), not the player's own, a system.reg that can't be read or is no Wine
// registry file, or no prefix at all (WINEPREFIX not an absolute path, no HOME).
std::string wine_prefix_line();

} // namespace platform::posix
