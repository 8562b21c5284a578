// The alarm as a message box on the X display.
#pragma once

namespace platform::posix::x11 {

// Shows a small modal box with `caption` as its title, `text` (lines split at '\n', UTF-8,
// any bytes) and one OK button, laid out for the primary output as look_of_alarm_box says
// (alarm_box_look.h), and returns once it is dismissed: Return, Enter, Escape or Space, a
// click on OK, or a close request from the window manager. A lost display counts as
// dismissal. Returns false at once, having shown nothing, when there is no display (or,
// in a build without Xlib headers, always). A null text shows as empty, a null caption
// as "Error", as MessageBoxA does.
bool show_alarm_box(const char* text, const char* caption);

} // namespace platform::posix::x11
