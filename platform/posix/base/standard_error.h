// Lines on standard error, written so that no failure of the write can end the launcher.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// Writes `text` whole where the descriptor takes it, retrying interrupted writes. Errors are
// dropped: a terminal that closed or a reader that went away must not cost the player the
// session (the entry ignores SIGPIPE, so a pipe without a reader only answers EPIPE here).
void write_standard_error(std::string_view text);

// The bytes that write_trace_line() writes to standard error for `line`, none where the player
// asked for no trace: for a line made in advance, to be written where nothing may be allocated
// (a signal handler), and so never in the session log.
std::string trace_line_text(const std::string& line);

} // namespace platform::posix
