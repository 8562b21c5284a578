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
//
// RRZ_X11_CHILD_DRAW_MS=N makes it draw as a game under Wine does: the window has no
// background of its own and is filled with its colour N ms after its first Expose; "window.ready"
// follows the filling. RRZ_X11_CHILD_LINGER_MS=N keeps the process N ms after its window has
// gone, as Wine's teardown does.
#include "child_control.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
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

int milliseconds_from(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : -1;
}

void sleep_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Fills the whole window with its colour, as a game's first picture; from then on the server
// paints what a resize uncovers, as the child would redraw it.
void draw(Display* display, Window window, unsigned long colour) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, colour);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height));
    XFreeGC(display, gc);
    XSetWindowBackground(display, window, colour);
}

// Maps the window and waits until it is painted: by the server, or by the child itself after
// RRZ_X11_CHILD_DRAW_MS.
Window show_window(Display* display, bool full_screen) {
    const int screen = DefaultScreen(display);
    const int draw_ms = milliseconds_from("RRZ_X11_CHILD_DRAW_MS");
    XSetWindowAttributes attributes{};
    attributes.background_pixel = window_colour(display);
    attributes.event_mask = ExposureMask;
    const unsigned long mask = (draw_ms >= 0 ? 0 : CWBackPixel) | CWEventMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 100, 80, 240, 160, 0, CopyFromParent,
                      InputOutput, CopyFromParent, mask, &attributes);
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
    if (draw_ms >= 0) {
        sleep_ms(draw_ms);
        draw(display, window, attributes.background_pixel);
    }
    XSync(display, False);
    return window;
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
    const Window window = show_window(display, control.exists("full_screen"));
    control.create("window.ready");
    const bool released = control.wait_for("window.go");
    XDestroyWindow(display, window);
    XSync(display, False);
    const int linger_ms = milliseconds_from("RRZ_X11_CHILD_LINGER_MS");
    if (linger_ms > 0) {
        sleep_ms(linger_ms);
    }
    XCloseDisplay(display);
    return released ? 0 : 3;
}
