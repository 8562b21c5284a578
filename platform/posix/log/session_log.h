// The session log on Linux: the trace of every session, kept in a file of the player's own so
// that a session started from the desktop's menu leaves something to attach to a report.
#pragma once

#include <string>

namespace platform::posix {

// The path of this session's log file, or empty when the session has none (no state
// directory that the log may use, or a log that could not be opened).
std::string session_log_path();

} // namespace platform::posix
