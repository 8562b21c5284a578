// A build without the D-Bus header: the desktop's screen saver is not held off over the bus.
#include "bus_hold.h"

namespace platform::posix::screen_saver {

std::string hold_over_session_bus() {
    return "screen saver: built without D-Bus; the desktop's screen saver is not held off";
}

std::string release_over_session_bus() {
    return "";
}

} // namespace platform::posix::screen_saver
