// The registry alarm on Linux: a message box where a display exists, else one line on
// standard error.
#include "platform.h"
#include "x11_alarm_box.h"

#include <cstdio>
#include <string>

namespace platform {

void show_alarm_box(const char* text, const char* caption) {
    if (show_x11_alarm_box(text, caption)) {
        return;
    }
    std::string line = std::string(caption ? caption : "Error") + ": " + (text ? text : "") + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform
