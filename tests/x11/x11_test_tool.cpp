// Small X11 actions and queries for the launcher's end-to-end tests. A window's title is its
// _NET_WM_NAME (UTF-8) where it has one, else its WM_NAME.
//   x11_test_tool paint-root RRGGBB   gives the root window a solid background colour
//   x11_test_tool close-request NAME  asks the window titled NAME to close, as a window
//                                     manager does (WM_DELETE_WINDOW)
//   x11_test_tool frame NAME          prints "X Y WIDTH HEIGHT PLACE" of the top-level window
//                                     that holds the window titled NAME (its window manager's
//                                     frame, or itself without one); PLACE is its place in
//                                     the stacking order, 0 at the bottom
//   x11_test_tool focus               prints the title of the window that has the input focus
//                                     (it or the nearest titled window around it; "" for none)
//   x11_test_tool active              prints the title of the window manager's active window
//                                     (_NET_ACTIVE_WINDOW, or the titled window in it)
//   x11_test_tool pose-as-wm NAME     names the screen's window manager NAME, as EWMH's check
//                                     window does (_NET_SUPPORTING_WM_CHECK), for a minute or
//                                     until killed, managing nothing
//   x11_test_tool popup               shows a menu-like (override-redirect) window for a second
//   x11_test_tool window NAME         shows a plain top-level window titled NAME, which names no
//                                     process (no _NET_WM_PID), for a minute or until killed
//   x11_test_tool flash               maps a plain top-level window, destroys it at once, prints
//                                     "destroyed" and keeps its connection for five seconds (so
//                                     no other client is given the window's id meanwhile)
//   x11_test_tool stacking            prints the titles of the window manager's clients, one
//                                     a line, bottom first (_NET_CLIENT_LIST_STACKING), with
//                                     "(unmapped)" after those not viewable
// Windows titled NAME are looked for in the whole tree, inside frames as well.
// Exit status 0 on success, 1 on failure (no display, no such window), 2 on bad usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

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

// The window's children, bottom of the stacking order first; empty when it has none.
std::vector<Window> children_of(Display* display, Window parent) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) {
        list.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return list;
}

Window parent_of(Display* display, Window window) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root_return, &parent_return, &children, &count)) {
        return 0;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent_return;
}

// The window's title as a window manager shows it: _NET_WM_NAME (UTF-8) where it has one.
std::string title_of(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* utf8 = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &utf8) == Success &&
        utf8 != nullptr) {
        std::string text(reinterpret_cast<const char*>(utf8), count);
        XFree(utf8);
        if (format == 8 && !text.empty()) {
            return text;
        }
    }
    char* title = nullptr;
    std::string text;
    if (XFetchName(display, window, &title) && title != nullptr) {
        text = title;
        XFree(title);
    }
    return text;
}

Window find_named(Display* display, Window parent, const char* name) {
    for (const Window child : children_of(display, parent)) {
        if (title_of(display, child) == name) {
            return child;
        }
        if (const Window inner = find_named(display, child, name)) {
            return inner;
        }
    }
    return 0;
}

bool frame(Display* display, const char* name) {
    const Window root = DefaultRootWindow(display);
    Window top = find_named(display, root, name);
    while (top != 0 && parent_of(display, top) != root) {
        top = parent_of(display, top);
    }
    const std::vector<Window> stack = children_of(display, root);
    const auto place = std::find(stack.begin(), stack.end(), top);
    XWindowAttributes attributes{};
    if (top == 0 || place == stack.end() || !XGetWindowAttributes(display, top, &attributes)) {
        return false;
    }
    // The outer edges: a frame's X border is drawn outside its width and height.
    const int border = attributes.border_width;
    std::printf("%d %d %d %d %ld\n", attributes.x, attributes.y, attributes.width + 2 * border,
                attributes.height + 2 * border, static_cast<long>(place - stack.begin()));
    return true;
}

bool focus(Display* display) {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    const Window root = DefaultRootWindow(display);
    std::string title;
    // None and PointerRoot are no windows; the root has no title of its own.
    while (window > PointerRoot && window != root && title.empty()) {
        title = title_of(display, window);
        window = parent_of(display, window);
    }
    std::printf("%s\n", title.c_str());
    return true;
}

std::vector<Window> root_windows(Display* display, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, property, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return windows;
}

// The title of the window or of the first titled window inside it (a frame's client).
std::string title_in(Display* display, Window window) {
    std::string title = title_of(display, window);
    for (const Window child :
         title.empty() ? children_of(display, window) : std::vector<Window>{}) {
        title = title_in(display, child);
        if (!title.empty()) {
            break;
        }
    }
    return title;
}

bool active(Display* display) {
    const std::vector<Window> windows = root_windows(display, "_NET_ACTIVE_WINDOW");
    std::printf("%s\n",
                windows.empty() || windows[0] == 0 ? "" : title_in(display, windows[0]).c_str());
    return true;
}

bool stacking(Display* display) {
    for (const Window window : root_windows(display, "_NET_CLIENT_LIST_STACKING")) {
        XWindowAttributes attributes{};
        const bool viewable = XGetWindowAttributes(display, window, &attributes) &&
                              attributes.map_state == IsViewable;
        std::printf("%s%s\n", title_in(display, window).c_str(), viewable ? "" : " (unmapped)");
    }
    return true;
}

bool pose_as_wm(Display* display, const char* name) {
    const Window root = DefaultRootWindow(display);
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, check, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name),
                    static_cast<int>(std::strlen(name)));
    XChangeProperty(display, root, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XSync(display, False);
    sleep(60);
    return true;
}

bool popup(Display* display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 10, 10, 50, 50, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    sleep(1);
    return true;
}

bool window(Display* display, const char* name) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 300, 200, 120, 90, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, window, name);
    XMapWindow(display, window);
    XSync(display, False);
    sleep(60);
    return true;
}

bool flash(Display* display) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 60, 40,
                                              0, 0, WhitePixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    XDestroyWindow(display, window);
    XSync(display, False);
    std::printf("destroyed\n");
    std::fflush(stdout);
    sleep(5);
    return true;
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
    const std::string action = argc > 1 ? argv[1] : "";
    const char* argument = argc > 2 ? argv[2] : "";
    const bool no_argument = action == "focus" || action == "active" || action == "stacking" ||
                             action == "popup" || action == "flash";
    if (argc != (no_argument ? 2 : 3)) {
        std::fprintf(stderr, "usage: x11_test_tool paint-root RRGGBB | close-request NAME | "
                             "frame NAME | focus | active | stacking | pose-as-wm NAME | popup | "
                             "window NAME | flash\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_test_tool: can't open the display\n");
        return 1;
    }
    bool done = false;
    if (action == "paint-root") {
        done = paint_root(display, argument);
    } else if (action == "close-request") {
        done = close_request(display, argument);
    } else if (action == "frame") {
        done = frame(display, argument);
    } else if (action == "focus") {
        done = focus(display);
    } else if (action == "active") {
        done = active(display);
    } else if (action == "stacking") {
        done = stacking(display);
    } else if (action == "pose-as-wm") {
        done = pose_as_wm(display, argument);
    } else if (action == "popup") {
        done = popup(display);
    } else if (action == "window") {
        done = window(display, argument);
    } else if (action == "flash") {
        done = flash(display);
    } else {
        XCloseDisplay(display);
        return 2;
    }
    XCloseDisplay(display);
    if (!done) {
        std::fprintf(stderr, "x11_test_tool: %s %s failed\n", action.c_str(), argument);
    }
    return done ? 0 : 1;
}
