// The first line of a session's log: when the session started, which launcher it was, and what
// it found to play with.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace platform::posix {

struct SessionFacts {
    std::time_t started = 0;
    long process = 0;
    const char* display = nullptr;         // DISPLAY, null when unset
    const char* wayland_display = nullptr; // WAYLAND_DISPLAY, null when unset
    std::optional<std::string> wine;       // the Wine program found at the start, if any
};

// For example: rerazoz 0.9.0 session started 2026-12-31 22:13:05 +0100 (process 4242);
// X display ":1"; Wine "/usr/bin/wine". An unset or empty display is "none", and a Wayland
// display is named only where there is one.
std::string session_start_line(const SessionFacts& facts);

} // namespace platform::posix
