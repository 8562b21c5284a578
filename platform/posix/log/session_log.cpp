// The state of this session's log, shared by the trace's sinks and the player's boxes.
#include "session_log.h"

namespace platform::posix {

namespace {

// Set once, when the session opens its log.
std::string open_log_path;

} // namespace

std::string session_log_path() {
    return open_log_path;
}

} // namespace platform::posix
