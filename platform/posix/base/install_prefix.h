// Where an installed launcher keeps its shared files: share/ under the prefix of the running
// program (/usr/games/rerazoz → /usr/share, ~/.local/bin/rerazoz → ~/.local/share), so that an
// install under any prefix finds its own without a path written in at build time.
#pragma once

#include <string>

namespace platform::posix {

// The share directory beside the running program's directory; "" when the program's path
// can't be read.
std::string installed_share_directory();

} // namespace platform::posix
