// The start of the trace's second sink: the session log.
#pragma once

#include <string_view>

namespace platform::posix {

// Opens this session's log `log_name` ("session", "setup"), so that every trace line and
// notice from now on goes there as well, and traces the Wine program's version and the Wine
// prefix's architecture as its first lines after the start; a program's entry calls it first
// thing. Where the log can't be had, the trace is as it was without one: on standard error
// when RERAZOZ_TRACE is set, and nowhere otherwise.
void open_session_trace(std::string_view log_name);

} // namespace platform::posix
