// The log's line of the Wine prefix that Wine would use: where the registry service reads the
// install key when there is no registry file, and which Windows it holds.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// The log line that names `prefix` and which Windows it is, from the options at the start of
// its system.reg, for example
//   Wine prefix "/home/player/.wine": win64 (64-bit)
// or why there is none to name: "no prefix yet" where Wine has not made it (no directory, or
// no system.reg in it), not the player's own, a system.reg that can't be read or is no Wine
// registry file; or, without a prefix, "Wine prefix: none, as " and `why_none`.
std::string wine_prefix_line(const std::optional<std::string>& prefix, const std::string& why_none);

} // namespace platform::posix
