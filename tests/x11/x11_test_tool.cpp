// Small X11 actions for the launcher's end-to-end tests:
//   x11_test_tool paint-root RRGGBB   gives the root window a solid background colour
//   x11_test_tool close-request NAME  asks the window titled NAME to close, as a window
//                                     manager does (WM_DELETE_WINDOW)
// Exit status 0 on success, 1 on failure (no display, no such window), 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool paint_root(Display* display, const char* hex) {
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(hex, &end, 16);
    if (std::strlen(hex) != 6 || *end != '\0') {
        return false;
    }
    const int screen = DefaultScreen(display);
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    if (!XAllocColor(display, DefaultColormap(display, screen), &colour)) {
        return false;
    }
    // The background stays with the root window after this client has gone.
    XSetWindowBackground(display, RootWindow(display, screen), colour.pixel);
    XClearWindow(display, RootWindow(display, screen));
    XSync(display, False);
    return true;
}

Window find_named(Display* display, Window parent, const char* name) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title != nullptr) {
            if (std::strcmp(title, name) == 0) {
                found = children[i];
            }
            XFree(title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool close_request(Display* display, const char* name) {
    const Window window = find_named(display, DefaultRootWindow(display), name);
    if (window == 0) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11_test_tool paint-root RRGGBB | close-request NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_test_tool: can't open the display\n");
        return 1;
    }
    const std::string action = argv[1];
    bool done = false;
    if (action == "paint-root") {
        done = paint_root(display, argv[2]);
    } else if (action == "close-request") {
        done = close_request(display, argv[2]);
    } else {
        XCloseDisplay(display);
        return 2;
    }
    XCloseDisplay(display);
    if (!done) {
        std::fprintf(stderr, "x11_test_tool: %s %s failed\n", argv[1], argv[2]);
    }
    return done ? 0 : 1;
}
