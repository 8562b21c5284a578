#include "wayland_session.h"

#include "platform.h"

#include <cstdlib>
#include <cstring>

namespace platform::posix::x11 {
namespace {

bool set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool wayland_without_x_display(const char* display, const char* wayland_display,
                               const char* session_type) {
    return !set(display) && (set(wayland_display) || (session_type != nullptr &&
                                                      std::strcmp(session_type, "wayland") == 0));
}

void tell_if_wayland_without_x_display() {
    if (!wayland_without_x_display(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                   std::getenv("XDG_SESSION_TYPE"))) {
        return;
    }
    // Without it the session "plays" in silence: no backdrop, and every Windows program
    // fails in Wine with a message about an X server that says nothing of Wayland.
    platform::write_notice_line(
        "this Wayland session gives the launcher no X display (DISPLAY is not set): no "
        "backdrop can be shown, and the game's Windows programs need XWayland (or Wine's own "
        "Wayland display driver) to show their windows; the session goes on without the "
        "backdrop");
}

} // namespace platform::posix::x11
