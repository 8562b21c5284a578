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

// The X window for a backdrop over `primary` (the primary output's area as measured): larger
// than it to the right and down, up to the largest mode that output offers, where that lies
// beyond the screen's edge and so is seen by no one. When the output goes back from a smaller
// mode to a larger one and the screen grows with it, what it uncovers is black from the first
// frame, instead of the root window's background until a window manager resizes the backdrop.
// Another output beside or below the primary one is never covered: there the primary's edge is
// not the screen's. `primary` itself where RandR is missing or the output has moved since.
ScreenArea area_that_stays_covered(const Connection& c, const ScreenArea& primary);

// The whole screen, as the connection's set-up gives it.
inline ScreenArea whole_screen(const Connection& c) {
    Display* display = c.display();
    const int screen = DefaultScreen(display);
    return {0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
            static_cast<unsigned>(DisplayHeight(display, screen))};
}

} // namespace platform::posix::x11
