// A Wayland session that gives the launcher no X display: the player is told once why there
// is no backdrop, and what the game's Windows programs need there.
#pragma once

namespace platform::posix::x11 {

// True when there is no X display to open (`display` null or empty) in a Wayland session
// (`wayland_display` set and not empty, or `session_type` "wayland"): the variables DISPLAY,
// WAYLAND_DISPLAY and XDG_SESSION_TYPE.
bool wayland_without_x_display(const char* display, const char* wayland_display,
                               const char* session_type);

// Writes the notice when the environment is such a session; nothing otherwise.
void tell_if_wayland_without_x_display();

} // namespace platform::posix::x11
