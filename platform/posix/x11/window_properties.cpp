#include "window_properties.h"

#include "primary_output.h"
#include "utf8_text.h"

#include <X11/Xatom.h>

#include <cstring>
#include <unistd.h>

namespace platform::posix::x11 {
namespace {

Atom atom(const Connection& c, const char* name) {
    return c.xlib().intern_atom(c.display(), name, False);
}

// `text` (UTF-8, any bytes) in Latin-1, which WM_NAME holds as a STRING: each character beyond
// it a "?". A window manager that reads _NET_WM_NAME shows the title whole.
std::string latin1_of(std::string_view text) {
    const std::string valid = drawable_utf8(text);
    std::string latin1;
    for (std::size_t at = 0; at < valid.size();) {
        const char32_t c = decode_code_point(valid, at);
        latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return latin1;
}

void set_utf8_text(const Connection& c, Window window, const char* property,
                   const std::string& text) {
    c.xlib().change_property(c.display(), window, atom(c, property), atom(c, "UTF8_STRING"), 8,
                             PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
}

void set_names(const Connection& c, Window window, const WindowProperties& p) {
    const auto& x = c.xlib();
    const std::string latin1 = latin1_of(p.title);
    x.store_name(c.display(), window, latin1.c_str());
    x.set_icon_name(c.display(), window, latin1.c_str());
    const std::string utf8 = drawable_utf8(p.title);
    set_utf8_text(c, window, "_NET_WM_NAME", utf8);
    set_utf8_text(c, window, "_NET_WM_ICON_NAME", utf8);
    // XClassHint takes writable texts, though Xlib only reads them.
    std::string instance_name = p.instance_name;
    std::string class_name = p.class_name;
    XClassHint hint{instance_name.data(), class_name.data()};
    x.set_class_hint(c.display(), window, &hint);

    // A window manager takes _NET_WM_PID for a process of its own host only.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
        x.change_property(c.display(), window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(host),
                          static_cast<int>(std::char_traits<char>::length(host)));
    }
    set_longs(c, window, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(::getpid())});
}

void set_hints(const Connection& c, Window window, const WindowProperties& p) {
    const auto& x = c.xlib();
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize | PWinGravity;
    size.win_gravity = p.gravity;
    size.x = p.area.x;
    size.y = p.area.y;
    size.width = p.area.width;
    size.height = p.area.height;
    if (p.fixed_size) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = p.area.width;
        size.min_height = size.max_height = p.area.height;
    }
    x.set_wm_normal_hints(c.display(), window, &size);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = p.takes_focus ? True : False;
    hints.initial_state = NormalState;
    x.set_wm_hints(c.display(), window, &hints);

    Atom delete_window = atom(c, "WM_DELETE_WINDOW");
    x.set_wm_protocols(c.display(), window, &delete_window, 1);
}

} // namespace

void set_window_properties(const Connection& c, Window window, const WindowProperties& p) {
    set_names(c, window, p);
    set_hints(c, window, p);
    if (p.window_type != nullptr) {
        set_longs(c, window, "_NET_WM_WINDOW_TYPE", XA_ATOM,
                  {static_cast<long>(atom(c, p.window_type))});
    }
    if (p.undecorated) {
        // Motif hints: flags = decorations given, functions 0, decorations none.
        set_longs(c, window, "_MOTIF_WM_HINTS", atom(c, "_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
    }
    if (!p.states.empty()) {
        std::vector<long> states;
        for (const char* state : p.states) {
            states.push_back(static_cast<long>(atom(c, state)));
        }
        set_longs(c, window, "_NET_WM_STATE", XA_ATOM, states);
    }
}

unsigned long dialog_face(const Connection& c) {
    XColor wanted{};
    wanted.red = wanted.green = wanted.blue = 0xD400;
    const int screen = DefaultScreen(c.display());
    return c.xlib().alloc_color(c.display(), DefaultColormap(c.display(), screen), &wanted)
               ? wanted.pixel
               : WhitePixel(c.display(), screen);
}

BoxRect primary_output_place(const Connection& c) {
    const ScreenArea area = primary_output_area(c);
    return {area.x, area.y, static_cast<int>(area.width), static_cast<int>(area.height)};
}

Window create_dialog_window(const Connection& c, const BoxRect& place, unsigned long face,
                            long events, const std::string& title, bool unmanaged) {
    Display* display = c.display();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = face;
    attributes.event_mask = events;
    attributes.override_redirect = unmanaged ? True : False;
    const Window window = c.xlib().create_window(
        display, DefaultRootWindow(display), place.x, place.y, static_cast<unsigned>(place.width),
        static_cast<unsigned>(place.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    const XRectangle area{static_cast<short>(place.x), static_cast<short>(place.y),
                          static_cast<unsigned short>(place.width),
                          static_cast<unsigned short>(place.height)};
    set_window_properties(c, window,
                          {.title = title,
                           .instance_name = "rerazoz",
                           .class_name = "Rerazoz",
                           .area = area,
                           .fixed_size = true,
                           .window_type = "_NET_WM_WINDOW_TYPE_DIALOG",
                           .undecorated = false,
                           .takes_focus = true,
                           .states = {},
                           .gravity = CenterGravity});
    return window;
}

void set_longs(const Connection& c, Window window, const char* property, Atom type,
               const std::vector<long>& values) {
    c.xlib().change_property(c.display(), window, atom(c, property), type, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(values.data()),
                             static_cast<int>(values.size()));
}

Property read_property(const Connection& c, Window window, const char* name, Atom type,
                       long longs) {
    Atom actual = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Property property;
    if (c.xlib().get_window_property(c.display(), window, atom(c, name), 0, longs, False, type,
                                     &actual, &property.format, &property.count, &after,
                                     &data) != Success) {
        return {};
    }
    property.window_found = true;
    if (data != nullptr) {
        // Xlib gives 32-bit items as longs.
        const std::size_t item = property.format == 32   ? sizeof(long)
                                 : property.format == 16 ? sizeof(short)
                                                         : 1;
        property.bytes.assign(reinterpret_cast<const char*>(data), property.count * item);
        c.xlib().free(data);
    }
    return property;
}

unsigned long first_long(const Connection& c, Window window, const char* name, Atom type) {
    const Property property = read_property(c, window, name, type, 1);
    unsigned long value = 0;
    if (property.format == 32 && property.count == 1) {
        std::memcpy(&value, property.bytes.data(), sizeof value);
    }
    return value;
}

} // namespace platform::posix::x11
