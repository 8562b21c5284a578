// A child program for the launcher's X11 tests, put in place as "mymenu". It appends a
// line to "runs", creates "blank.ready" and waits for "blank.go"; then, if "with_window"
// exists, it maps a white 240x160 window at 100,80, creates "window.ready" once the window
// is on the screen, and waits for "window.go". It exits 0 (3 if it waited in vain, 4
// without a display). It leaves no key in the menu-system file, so the launcher's loop
// ends after it.
#include "child_control.h"

#include <X11/Xlib.h>

namespace {

// Maps the window and waits until the server has painted it.
void show_white_window(Display* display) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 100, 80, 240, 160, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "x11 test child");
    XMapWindow(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != Expose);
    XSync(display, False);
}

} // namespace

int main() {
    ChildControl control;
    if (!control.open()) {
        return 2;
    }
    control.create("blank.ready");
    if (!control.wait_for("blank.go")) {
        return 3;
    }
    if (!control.exists("with_window")) {
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 4;
    }
    show_white_window(display);
    control.create("window.ready");
    const bool released = control.wait_for("window.go");
    XCloseDisplay(display);
    return released ? 0 : 3;
}
