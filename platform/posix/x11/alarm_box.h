// The alarm as a message box on the X display.
#pragma once

#include "box_layout.h"

#include <functional>
#include <optional>
#include <string_view>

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

// A box's words: what it shows (UTF-8, any bytes, lines split at '\n') in the player's
// language, and its text in the language of the log, which the trace gets.
struct AlarmBoxText {
    std::string_view text;
    std::string_view caption;
    BoxWords words;
    std::string_view logged_text;
};

// Shows a small modal box with `caption` as its title, `text` and one button labelled as
// `words` says, laid out for the primary output as look_of_alarm_box says (alarm_box_look.h),
// calls `shown` once it is on its way to the screen, and returns how it was dismissed:
// Return, Enter, Escape or Space, a click on the button, or a close request from the window
// manager; a lost display or a signal to end counts as dismissal. Returns nothing at once,
// having shown nothing, when there is no display (or, in a build without Xlib headers,
// always). Where the box leaves some of its text out, the trace has the logged text in full.
std::optional<BoxAnswer> show_alarm_box(const AlarmBoxText& box,
                                        const std::function<void()>& shown = {});

// The same with the same words in the box and the log, and the box's own words in English. A
// null text shows as empty, a null caption as "Error", as MessageBoxA does.
std::optional<BoxAnswer> show_alarm_box(const char* text, const char* caption,
                                        const std::function<void()>& shown = {});

} // namespace platform::posix::x11
