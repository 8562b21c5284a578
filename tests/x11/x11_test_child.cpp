// A child program for the launcher's X11 tests, put in place as "mymenu". It appends a
// line to "runs", creates "blank.ready" and waits for "blank.go"; then, if "with_window"
// exists, it maps a white 240x160 window at 100,80, creates "window.ready" once the window
// is on the screen, and waits for "window.go". It exits 0 (3 if it waited in vain, 4
// without a display). It leaves no key in the menu-system file, so the launcher's loop
// ends after it.
//
// RRZ_X11_CHILD_COLOUR (RRGGBB) paints the window in another colour, so that a test with two
// children tells them apart on a screenshot; a file "full_screen" makes it ask for the whole
// screen (_NET_WM_STATE_FULLSCREEN at its map), as a game does. The window names its process
// (_NET_WM_PID), as toolkits and Wine do.
#include "child_control.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

unsigned long window_colour(Display* display) {
    const int screen = DefaultScreen(display);
    const char* hex = std::getenv("RRZ_X11_CHILD_COLOUR");
    char* end = nullptr;
    const unsigned long rgb = hex ? std::strtoul(hex, &end, 16) : 0;
    XColor colour{};
    if (hex == nullptr || std::strlen(hex) != 6 || *end != '\0') {
        return WhitePixel(display, screen);
    }
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    return XAllocColor(display, DefaultColormap(display, screen), &colour)
               ? colour.pixel
               : WhitePixel(display, screen);
}

void ask_for_full_screen(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
}

// Maps the window and waits until the server has painted it.
void show_window(Display* display, bool full_screen) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = window_colour(display);
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 100, 80, 240, 160, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "x11 test child");
    const long pid = ::getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    if (full_screen) {
        ask_for_full_screen(display, window);
    }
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
    show_window(display, control.exists("full_screen"));
    control.create("window.ready");
    const bool released = control.wait_for("window.go");
    XCloseDisplay(display);
    return released ? 0 : 3;
}
