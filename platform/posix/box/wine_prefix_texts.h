// The words of a Wine prefix's first start: the notice while Wine makes the prefix, the box when
// it could not, and the box of a start that root would have made in another user's folder.
#pragma once

#include "player_box.h"

#include <string>
#include <vector>

namespace platform::posix {

// The notice's title and its lines after `seconds` of Wine's work.
PlayerText preparing_wine_title();
std::vector<PlayerText> preparing_wine_lines(long seconds);

// The box when Wine had not made the prefix `prefix` after `seconds`, with Wine's last lines
// of output `said` (oldest first; none when it said nothing).
BoxText wine_not_done_box(const std::string& prefix, long seconds,
                          const std::vector<std::string>& said);

// The box when Wine ended without making `prefix`, with the exit code `status`, or 128 + the
// signal that ended it.
BoxText wine_failed_box(const std::string& prefix, int status,
                        const std::vector<std::string>& said);

// The box when the launcher, run as root, would make `prefix` in `holder`, which another user
// owns: Wine would then refuse that user the prefix.
BoxText root_prefix_box(const std::string& prefix, const std::string& holder);

} // namespace platform::posix
