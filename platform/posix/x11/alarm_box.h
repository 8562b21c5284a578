// The alarm as a message box on the X display.
#pragma once

#include <functional>
#include <optional>

namespace platform::posix::x11 {

// How a box was dismissed.
enum class BoxAnswer {
    return_key,
    enter_key, // the keypad's
    escape_key,
    space_key,
    click,         // on OK
    close_request, // from the window manager
    told_to_end,   // a termination signal came
    display_lost,
};

// Shows a small modal box with `caption` as its title, `text` (lines split at '\n', UTF-8,
// any bytes) and one OK button, laid out for the primary output as look_of_alarm_box says
// (alarm_box_look.h), calls `shown` once it is on its way to the screen, and returns how it
// was dismissed: Return, Enter, Escape or Space, a click on OK, or a close request from the
// window manager; a lost display or a signal to end counts as dismissal. Returns nothing at
// once, having shown nothing, when there is no display (or, in a build without Xlib headers,
// always). A null text shows as empty, a null caption as "Error", as MessageBoxA does.
std::optional<BoxAnswer> show_alarm_box(const char* text, const char* caption,
                                        const std::function<void()>& shown = {});

} // namespace platform::posix::x11
