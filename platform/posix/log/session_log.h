// The session log on Linux: the trace of every session, kept in a file of the player's own so
// that a session started from the desktop's menu leaves something to attach to a report.
//
// The log lives in $XDG_STATE_HOME/rerazoz/ (default ~/.local/state/rerazoz/) under the name
// of the program that keeps it: session.log for the launcher, setup.log for the graphics
// set-up, each with the previous run's beside it as session.log.old or setup.log.old, so that
// a set-up run after a failed session leaves that session's log where it was. It takes at
// most LOG_LIMIT bytes: past that, its first lines (up to LOG_HEAD_LIMIT bytes), one line
// saying how much was left out, and its most recent lines (see bounded_log.h). Nothing about
// it can stop or slow a session: a log that can't be opened or written is given up with one
// line on standard error, and the session goes on as it would without it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

// The names of the logs, without ".log".
inline constexpr std::string_view SESSION_LOG_NAME = "session";
inline constexpr std::string_view SETUP_LOG_NAME = "setup";

inline constexpr std::size_t LOG_LIMIT = 1024 * 1024;
inline constexpr std::size_t LOG_HEAD_LIMIT = LOG_LIMIT / 4;

// The path of this session's log file, or empty when the session has none (no state
// directory that the log may use, or a log that could not be opened).
std::string session_log_path();

// Opens this session's log `name` ("session", "setup") in `directory` and writes `first_line`
// as its first line. Only the first call of a process does anything; it tells whether the log
// was opened.
bool open_session_log(const std::string& directory, std::string_view name,
                      std::string_view first_line);

// True while the log takes lines: open, and no write has failed.
bool session_log_takes_lines();

// Adds one line (without its line end), led by the time since the log was opened, with its
// control characters made visible (terminal_safe). Lines are gathered as they are given, and
// made into the log's text and written by flush_session_log, or when many have gathered: the
// launcher's hand-over between two children costs a copy of each line, no more.
void add_to_session_log(std::string_view line);

// The same for a line that a child wrote: "mark: line" followed by `note`, as one line.
void add_to_session_log(std::string_view mark, std::string_view line, std::string_view note);

// Writes what has gathered. A write that fails ends the log, with one line on standard error.
void flush_session_log();

} // namespace platform::posix
