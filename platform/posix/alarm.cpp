// The registry alarm on Linux: a message box where a display exists, else one line on
// standard error.
#include "alarm_box.h"
#include "platform.h"
#include "session_log.h"
#include "standard_error.h"

#include <string>

namespace platform {

void show_alarm_box(const char* text, const char* caption) {
    // A box can stay up for long: the log holds the session so far meanwhile.
    posix::flush_session_log();
    if (posix::x11::show_alarm_box(text, caption)) {
        return;
    }
    // The launcher's own text, shown as the box would show it, line breaks included.
    posix::write_standard_error(std::string(caption ? caption : "Error") + ": " +
                                (text ? text : "") + "\n");
}

} // namespace platform
