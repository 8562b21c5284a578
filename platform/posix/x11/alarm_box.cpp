// The alarm box on X11: its own connection, window and modal loop, all gone on return.
#include "alarm_box.h"

#include "box_placement.h"
#include "primary_output.h"
#include "termination_signals.h"
#include "window_properties.h"
#include "x_answer_bound.h"
#include "xlib_loader.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix::x11 {
namespace {

constexpr int MARGIN = 16;
constexpr int MIN_BOX_WIDTH = 240;
constexpr int TEXT_BUTTON_GAP = 16;
constexpr int FRAME_ROOM_WIDTH = 16;
constexpr int FRAME_ROOM_HEIGHT = 48;
// What lies beyond these could not be on the screen anyway.
constexpr std::size_t MAX_LINE_BYTES = 1024;
constexpr std::size_t MAX_LINES = 256;
constexpr const char* FONT_NAME = "fixed";
constexpr const char* BUTTON_LABEL = "OK";

struct Layout {
    int x;
    int y;
    int width;
    int height;
    int line_height;
    int ascent;
    XRectangle button;
};

struct Colours {
    unsigned long face;
    unsigned long ink;
};

// Everything the box owns, released in reverse order of creation.
struct Box {
    explicit Box(const Connection& c) : connection(c) {}
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    ~Box() {
        if (gc != nullptr) {
            connection.xlib().free_gc(connection.display(), gc);
        }
        if (window != 0) {
            connection.xlib().destroy_window(connection.display(), window);
        }
        if (font != nullptr) {
            connection.xlib().free_font(connection.display(), font);
        }
    }

    const Connection& connection;
    XFontStruct* font = nullptr;
    Window window = 0;
    GC gc = nullptr;
    std::vector<std::string> lines;
    Layout layout{};
    Colours colours{};
    Atom protocols = 0;
    Atom delete_window = 0;
    bool pressed_on_button = false;
    bool focused = false;
};

std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            if (lines.size() == MAX_LINES) {
                break;
            }
            lines.emplace_back();
        } else if (*p != '\r' && lines.back().size() < MAX_LINE_BYTES) {
            lines.back() += *p;
        }
    }
    return lines;
}

int text_width(const Box& box, const std::string& text) {
    if (box.font == nullptr) {
        return static_cast<int>(text.size()) * 6; // the server's default font, "fixed"
    }
    return box.connection.xlib().text_width(box.font, text.data(), static_cast<int>(text.size()));
}

// A box is centred on the primary output, the one the backdrop covers, as Windows centres a
// message box on the primary monitor; one too large for it is cut to it, with room left for a
// window manager's frame (metacity's, the largest seen, adds 10 by 47 pixels).
Layout lay_out(const Box& box) {
    const ScreenArea area = primary_output_area(box.connection);
    const int room_width = std::max(1, static_cast<int>(area.width) - FRAME_ROOM_WIDTH);
    const int room_height = std::max(1, static_cast<int>(area.height) - FRAME_ROOM_HEIGHT);
    Layout layout{};
    layout.ascent = box.font ? box.font->ascent : 10;
    layout.line_height = layout.ascent + (box.font ? box.font->descent : 3) + 2;
    int widest = 0;
    for (const std::string& line : box.lines) {
        widest = std::max(widest, text_width(box, line));
    }
    const int lines = static_cast<int>(box.lines.size());
    layout.width = std::min(std::max(MIN_BOX_WIDTH, widest + 2 * MARGIN), room_width);
    layout.height = std::min(MARGIN + lines * layout.line_height + TEXT_BUTTON_GAP +
                                 ALARM_BUTTON_HEIGHT + ALARM_BUTTON_BOTTOM_GAP,
                             room_height);
    layout.x = area.x + (static_cast<int>(area.width) - layout.width) / 2;
    layout.y = area.y + (static_cast<int>(area.height) - layout.height) / 2;
    layout.button = {
        static_cast<short>((layout.width - ALARM_BUTTON_WIDTH) / 2),
        static_cast<short>(layout.height - ALARM_BUTTON_BOTTOM_GAP - ALARM_BUTTON_HEIGHT),
        ALARM_BUTTON_WIDTH, ALARM_BUTTON_HEIGHT};
    return layout;
}

unsigned long colour(const Connection& c, unsigned short grey, unsigned long fallback) {
    XColor wanted{};
    wanted.red = wanted.green = wanted.blue = grey;
    const int screen = DefaultScreen(c.display());
    return c.xlib().alloc_color(c.display(), DefaultColormap(c.display(), screen), &wanted)
               ? wanted.pixel
               : fallback;
}

bool create_box(Box& box, const char* text, const char* caption) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    const int screen = DefaultScreen(display);
    box.font = x.load_query_font(display, FONT_NAME);
    box.lines = split_lines(text);
    box.layout = lay_out(box);
    box.colours = {colour(box.connection, 0xD400, WhitePixel(display, screen)),
                   BlackPixel(display, screen)};
    box.protocols = x.intern_atom(display, "WM_PROTOCOLS", False);
    box.delete_window = x.intern_atom(display, "WM_DELETE_WINDOW", False);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = box.colours.face;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    box.window = x.create_window(
        display, RootWindow(display, screen), box.layout.x, box.layout.y,
        static_cast<unsigned>(box.layout.width), static_cast<unsigned>(box.layout.height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    box.gc = x.create_gc(display, box.window, 0, nullptr);
    if (box.font != nullptr) {
        x.set_font(display, box.gc, box.font->fid);
    }
    const XRectangle area{static_cast<short>(box.layout.x), static_cast<short>(box.layout.y),
                          static_cast<unsigned short>(box.layout.width),
                          static_cast<unsigned short>(box.layout.height)};
    set_window_properties(box.connection, box.window,
                          {.title = caption,
                           .instance_name = "rerazoz",
                           .class_name = "Rerazoz",
                           .area = area,
                           .fixed_size = true,
                           .window_type = "_NET_WM_WINDOW_TYPE_DIALOG",
                           .undecorated = false,
                           .takes_focus = true,
                           .states = {},
                           .gravity = CenterGravity});
    return !box.connection.lost();
}

void show_box(const Box& box) {
    box.connection.xlib().map_window(box.connection.display(), box.window);
    box.connection.xlib().flush(box.connection.display());
}

// The box gone from the screen before the backdrop comes back where it stepped aside.
void close_box(Box& box) {
    box.connection.xlib().destroy_window(box.connection.display(), box.window);
    box.window = 0;
    box.connection.xlib().sync(box.connection.display(), False);
}

void draw(const Box& box) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    const Layout& layout = box.layout;
    x.set_foreground(display, box.gc, box.colours.ink);
    int baseline = MARGIN + layout.ascent;
    for (const std::string& line : box.lines) {
        x.draw_string(display, box.window, box.gc, MARGIN, baseline, line.data(),
                      static_cast<int>(line.size()));
        baseline += layout.line_height;
    }
    // The default button's frame is two pixels wide, as on Windows.
    const XRectangle& b = layout.button;
    x.draw_rectangle(display, box.window, box.gc, b.x, b.y, b.width - 1u, b.height - 1u);
    x.draw_rectangle(display, box.window, box.gc, b.x + 1, b.y + 1, b.width - 3u, b.height - 3u);
    const std::string label = BUTTON_LABEL;
    x.draw_string(display, box.window, box.gc, b.x + (b.width - text_width(box, label)) / 2,
                  b.y + (b.height + layout.ascent) / 2 - 1, label.data(),
                  static_cast<int>(label.size()));
}

bool on_button(const Box& box, int x, int y) {
    const XRectangle& b = box.layout.button;
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// Handles one event; true when it dismisses the box.
bool dismissed_by(Box& box, XEvent& event) {
    switch (event.type) {
    case Expose:
        if (!box.focused) {
            // A box that no window manager focuses would never see Return or Escape.
            box.connection.xlib().set_input_focus(box.connection.display(), box.window,
                                                  RevertToParent, CurrentTime);
            box.focused = true;
        }
        if (event.xexpose.count == 0) {
            draw(box);
        }
        return false;
    case KeyPress: {
        const KeySym key = box.connection.xlib().lookup_keysym(&event.xkey, 0);
        return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    case ButtonPress:
        box.pressed_on_button =
            event.xbutton.button == Button1 && on_button(box, event.xbutton.x, event.xbutton.y);
        return false;
    case ButtonRelease:
        if (event.xbutton.button != Button1) {
            return false;
        }
        // As with a Windows button: pressed and released on it.
        return std::exchange(box.pressed_on_button, false) &&
               on_button(box, event.xbutton.x, event.xbutton.y);
    case ClientMessage:
        return event.xclient.message_type == box.protocols && event.xclient.format == 32 &&
               static_cast<Atom>(event.xclient.data.l[0]) == box.delete_window;
    default:
        return false;
    }
}

// The box's own modal loop. It reads only what is queued and otherwise sleeps in poll, so
// a lost connection ends it instead of blocking inside Xlib.
void wait_for_dismissal(Box& box) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    while (!box.connection.lost()) {
        while (x.pending(display) > 0 && !box.connection.lost()) {
            XEvent event;
            x.next_event(display, &event);
            if (dismissed_by(box, event)) {
                return;
            }
        }
        if (box.connection.lost()) {
            return;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // A launcher told to end takes the box away as a dismissal would, and ends at its
        // next safe point.
        if (poll_until_told_to_end(&connection, 1) < 0) {
            if (errno != EINTR || termination_signal() != 0) {
                return;
            }
            continue;
        }
        if ((connection.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            x.pending(display); // lets Xlib notice the loss
            return;
        }
    }
}

} // namespace

// The waits on the X server around the player's (the connection's opening, the box's making,
// and its going with the connection's close) are bounded as the display's record is, so that a
// frozen server can't hold a launcher told to end; the player's own answer is waited for
// without limit, as a signal to end takes the box away.
bool show_alarm_box(const char* text, const char* caption) {
    std::optional<XAnswerBound> bound;
    bound.emplace("box", " without its box");
    const std::unique_ptr<Connection> connection = open_connection();
    if (!connection) {
        return false;
    }
    Box box(*connection);
    if (create_box(box, text ? text : "", caption ? caption : "Error")) {
        const BoxPlacement placement = place_box_for_player(*connection, box.window);
        show_box(box);
        bound.reset();
        wait_for_dismissal(box);
        bound.emplace("box", " without closing its box");
        close_box(box);
    }
    return true;
}

} // namespace platform::posix::x11
