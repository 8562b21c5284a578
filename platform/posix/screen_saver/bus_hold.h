// The hold of the desktop's screen saver over the session bus, as the screen saver service
// calls it: no D-Bus type, so that it is there in a build without the D-Bus header too.
#pragma once

#include <string>

namespace platform::posix::screen_saver {

// Holds the desktop's idle screen saver off over the session bus, once for the process: the
// trace's line of what came of it.
std::string hold_over_session_bus();

// Lets go of that hold: the trace's line, or nothing where no hold was asked for.
std::string release_over_session_bus();

} // namespace platform::posix::screen_saver
