// The log of the starts refused while another session of the player's ran. The running
// session's own log stays whole: a refused start neither moves it aside nor writes into it,
// so it keeps a file of its own beside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

inline constexpr const char* REFUSED_LOG_FILE_NAME = "refused.log";
// Beyond this the file starts again, empty, before a line is added: refused starts come one at
// a time from a player, but a script or a jammed key may bring thousands.
inline constexpr std::size_t REFUSED_LOG_LIMIT = 64 * 1024;

// Appends `line` and a line end to REFUSED_LOG_FILE_NAME in `directory` (the session log's,
// made where missing under the same rules), in one write, so that refused starts at the same
// moment each add a whole line. False with `problem` saying why when the line could not be
// added; a link or anything but a regular file of the player's own at the name is left alone.
bool add_to_refused_log(const std::string& directory, std::string_view line, std::string& problem);

} // namespace platform::posix
