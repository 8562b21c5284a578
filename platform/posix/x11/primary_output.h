// The part of the X screen that stands for Windows' primary monitor, whose size
// GetSystemMetrics gives: the backdrop covers it, and only it, where the desktop spans two
// monitors or more.
#pragma once

#include "xlib_loader.h"

namespace platform::posix::x11 {

struct ScreenArea {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
};

// The area of RandR's primary output where it is lit; else that of the first lit output in
// RandR's order (XWayland and many desktops name no primary); else, without RandR 1.3 or with
// nothing lit, the whole screen. Read anew at every call.
ScreenArea primary_output_area(const Connection& c);

// The whole screen, as the connection's set-up gives it.
inline ScreenArea whole_screen(const Connection& c) {
    Display* display = c.display();
    const int screen = DefaultScreen(display);
    return {0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
            static_cast<unsigned>(DisplayHeight(display, screen))};
}

} // namespace platform::posix::x11
