// The display service on Linux: the X server's RandR configuration (every CRTC's mode,
// place, rotation, outputs and gamma ramp, and the screen size).
#include "display.h"

#include "display_session.h"

namespace platform {

void record_display() {
    posix::display::record();
}

void put_back_display() {
    posix::display::put_back();
}

} // namespace platform
