/*
 * Builds the line from the caller's facts, putting words in place of an unusable time, display or
 * Wine so that a line still results.
 */
#include "session_start.h"

namespace platform::posix {

namespace {

bool given(const char* value) {
    return value != nullptr && value[0] != '\0';
}

std::string local_time(std::time_t time) {
    std::tm parts{};
    char text[64];
    // When strftime returns 0 the buffer's contents are unspecified, so it is used only after both
    // calls succeed.
    if (::localtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts) == 0) {
        return "at an unknown time";
    }
    return text;
}

} // namespace

std::string session_start_line(const SessionFacts& facts) {
    std::string line = "rerazoz " RRZ_VERSION " session started " + local_time(facts.started) +
                       " (process " + std::to_string(facts.process) + "); X display ";
    // The check comes first because a std::string can't be made from null.
    line += given(facts.display) ? "\"" + std::string(facts.display) + "\"" : "none";
    if (given(facts.wayland_display)) {
        line += "; Wayland display \"" + std::string(facts.wayland_display) + "\"";
    }
    line += facts.wine ? "; Wine \"" + *facts.wine + "\"" : "; Wine none found";
    return line;
}

} // namespace platform::posix
