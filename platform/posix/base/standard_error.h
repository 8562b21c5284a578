// Lines on standard error, written so that no failure of the write can end the launcher.
#pragma once

#include <string_view>

namespace platform::posix {

// Writes `text` whole where the descriptor takes it, retrying interrupted writes. Errors are
// dropped: a terminal that closed or a reader that went away must not cost the player the
// session (the entry ignores SIGPIPE, so a pipe without a reader only answers EPIPE here).
void write_standard_error(std::string_view text);

} // namespace platform::posix
