// The session log on Linux: the trace of every session, kept in a file of the player's own so
// that a session started from the desktop's menu leaves something to attach to a report.
//
// The log lives in $XDG_STATE_HOME/rerazoz/ (default ~/.local/state/rerazoz/) as session.log,
// with the previous session's beside it as session.log.old. It takes at most LOG_LIMIT bytes
// of lines, then one line saying that the rest was left out. Nothing about it can stop or slow
// a session: a log that can't be opened or written is given up with one line on standard
// error, and the session goes on as it would without it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

inline constexpr const char* LOG_FILE_NAME = "session.log";
inline constexpr const char* PREVIOUS_LOG_FILE_NAME = "session.log.old";
inline constexpr std::size_t LOG_LIMIT = 1024 * 1024;

// The path of this session's log file, or empty when the session has none (no state
// directory that the log may use, or a log that could not be opened).
std::string session_log_path();

// Opens this session's log in `directory` and writes `first_line` as its first line. Only
// the first call of a process does anything; it tells whether the log was opened.
bool open_session_log(const std::string& directory, std::string_view first_line);

// True while the log takes lines: open, not yet full, and no write has failed.
bool session_log_takes_lines();

// Adds one line (without its line end), led by the time since the log was opened. Lines are
// gathered and written by flush_session_log, or when many have gathered.
void add_to_session_log(std::string_view line);

// Writes what has gathered. A write that fails ends the log, with one line on standard error.
void flush_session_log();

} // namespace platform::posix
