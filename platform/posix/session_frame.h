// What every Linux program of the launcher's runs its session in: the launcher's main and the
// graphics set-up's.
#pragma once

#include "session_log.h"

#include <functional>
#include <string_view>

namespace platform::posix {

// Prepares the process as the launcher's session needs it (closed standard streams filled,
// SIGPIPE ignored, the player's session lock taken, termination signals caught, the log
// `log_name` opened, the display recorded), runs `session`, puts the display back, and ends by
// a termination signal that came meanwhile. Returns what `session` returned; 1, with nothing
// run, where a session of the player's runs already.
int run_in_session_frame(const std::function<int()>& session,
                         std::string_view log_name = SESSION_LOG_NAME);

} // namespace platform::posix
