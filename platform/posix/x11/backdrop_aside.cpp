// Which desktop needs which step, as measured on each with XWayland (docs/wayland.md):
//  - weston: a full-screen window lies in a layer above every normal window; _NET_WM_STATE_BELOW
//    means nothing to it. Its window manager is "Weston WM": the backdrop steps aside.
//  - sway (and every wlroots compositor: cage, labwc, river, Hyprland; their window manager is
//    "wlroots wm"): nothing is drawn above a full-screen window but its own popups, and it
//    keeps the focus: the backdrop steps aside. cage shows one window at a time, the newest,
//    and is no worse for it.
//  - mutter, KWin: they stack the children above the backdrop and focus them, as the X11
//    window managers do: the backdrop stays.
//  - X11 window managers (openbox, icewm, metacity, xfwm4, kwin_x11, mutter): _NET_WM_STATE_BELOW
//    keeps it under every child: the backdrop stays.
// Every desktop gets the full-screen request once more by client message after the map, as EWMH
// asks for a window that is already mapped: sway has been seen to leave the backdrop tiled when
// it had only the property set before the map, which the X11 window managers read at the map.
#include "backdrop_aside.h"

#include "platform.h"
#include "window_properties.h"

#include <X11/Xatom.h>

#include <array>
#include <string>
#include <string_view>

namespace platform::posix::x11 {
namespace {

constexpr std::string_view WLROOTS_WINDOW_MANAGER = "wlroots wm";
constexpr std::array<std::string_view, 2> HIDING_WINDOW_MANAGERS{"Weston WM",
                                                                 WLROOTS_WINDOW_MANAGER};

bool g_stepped_aside = false;

Atom atom(const Connection& c, const char* name) {
    return c.xlib().intern_atom(c.display(), name, False);
}

// The name the window manager gives itself on its check window (EWMH), empty without one.
std::string window_manager_name(const Connection& c) {
    const Window root = DefaultRootWindow(c.display());
    const auto check =
        static_cast<Window>(first_long(c, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW));
    if (check == 0) {
        return {};
    }
    const Property name = read_property(c, check, "_NET_WM_NAME", AnyPropertyType, 64);
    return name.format == 8 ? name.bytes : std::string();
}

Window parent_of(const Connection& c, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!c.xlib().query_tree(c.display(), window, &root, &parent, &children, &count)) {
        return 0;
    }
    if (children != nullptr) {
        c.xlib().free(children);
    }
    return parent;
}

Connection* live_connection() {
    Connection* c = process_connection();
    return c && !c->lost() ? c : nullptr;
}

} // namespace

bool backdrop_must_step_aside() {
    static const bool must = [] {
        const Connection* c = live_connection();
        if (c == nullptr) {
            return false;
        }
        const std::string name = window_manager_name(*c);
        for (const std::string_view hiding : HIDING_WINDOW_MANAGERS) {
            if (name == hiding) {
                if (trace_enabled()) {
                    write_trace_line("window manager \"" + name +
                                     "\": the backdrop steps aside for each child's window");
                }
                return true;
            }
        }
        return false;
    }();
    return must;
}

bool places_windows_itself() {
    static const bool places = [] {
        const Connection* c = live_connection();
        return c != nullptr && window_manager_name(*c) == WLROOTS_WINDOW_MANAGER;
    }();
    return places;
}

bool is_backdrop_or_its_frame(const Connection& c, Window window) {
    const Window root = DefaultRootWindow(c.display());
    for (Window w = backdrop_window(); w != 0 && w != root; w = parent_of(c, w)) {
        if (w == window) {
            return true;
        }
    }
    return false;
}

bool step_aside() {
    const Connection* c = live_connection();
    if (c == nullptr || backdrop_window() == 0 || g_stepped_aside || !backdrop_must_step_aside()) {
        return false;
    }
    c->xlib().withdraw_window(c->display(), backdrop_window(), DefaultScreen(c->display()));
    c->xlib().sync(c->display(), False);
    g_stepped_aside = true;
    return true;
}

void come_back() {
    const Connection* c = live_connection();
    if (c == nullptr || !g_stepped_aside) {
        return;
    }
    g_stepped_aside = false;
    c->xlib().map_window(c->display(), backdrop_window());
    ask_for_full_screen(*c, backdrop_window());
    c->xlib().sync(c->display(), False);
}

void ask_for_full_screen(const Connection& c, Window window) {
    constexpr long NET_WM_STATE_ADD = 1;
    constexpr long SOURCE_APPLICATION = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(c, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = NET_WM_STATE_ADD;
    event.xclient.data.l[1] = static_cast<long>(atom(c, "_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[2] = static_cast<long>(atom(c, "_NET_WM_STATE_BELOW"));
    event.xclient.data.l[3] = SOURCE_APPLICATION;
    const Window root = DefaultRootWindow(c.display());
    c.xlib().send_event(c.display(), root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                        &event);
}

} // namespace platform::posix::x11
