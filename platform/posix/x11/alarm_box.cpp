// The alarm box on X11: its own connection, window and modal loop, all gone on return.
#include "alarm_box.h"

#include "alarm_box_look.h"
#include "box_placement.h"
#include "platform.h"
#include "termination_signals.h"
#include "window_properties.h"
#include "x_answer_bound.h"
#include "xlib_loader.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>

namespace platform::posix::x11 {
namespace {

struct Colours {
    unsigned long face;
    Ink ink;
};

// Everything the box owns, released in reverse order of creation.
struct Box {
    explicit Box(const Connection& c) : connection(c) {}
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    ~Box() {
        look.font.reset();
        if (gc != nullptr) {
            connection.xlib().free_gc(connection.display(), gc);
        }
        if (window != 0) {
            connection.xlib().destroy_window(connection.display(), window);
        }
    }

    const Connection& connection;
    AlarmBoxLook look;
    Window window = 0;
    GC gc = nullptr;
    Colours colours{};
    Atom protocols = 0;
    Atom delete_window = 0;
    bool pressed_on_button = false;
    bool focused = false;
};

const char* source_name(DpiSource source) {
    switch (source) {
    case DpiSource::xft_dpi:
        return "Xft.dpi";
    case DpiSource::screen_size:
        return "the screen's size";
    case DpiSource::base:
        return "the default";
    }
    return "?";
}

// The font, its size and the box's place, in the trace; and where the box had to leave
// something out, its whole text, so that the session's log has what the box could not show.
void trace_look(const AlarmBoxLook& look, const AlarmBoxText& words) {
    if (!platform::trace_enabled()) {
        return;
    }
    char dpi[32];
    std::snprintf(dpi, sizeof dpi, "%.0f", look.layout.dpi);
    const BoxRect& box = look.layout.box;
    platform::write_trace_line("box: " + look.font->description() + " at " +
                               std::to_string(look.layout.pixel_size) + " px (" + dpi +
                               " dpi, from " + source_name(look.dpi.source) + "), " +
                               std::to_string(box.width) + "x" + std::to_string(box.height) +
                               " at " + std::to_string(box.x) + "," + std::to_string(box.y));
    if (!look.layout.shortened) {
        return;
    }
    platform::write_trace_line("box: its text, shortened on the screen, in full:");
    std::string_view text = words.logged_text;
    for (;;) {
        const std::size_t end = text.find('\n');
        platform::write_trace_line("box:   " + std::string(text.substr(0, end)));
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

bool create_box(Box& box, const AlarmBoxText& words) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    const int screen = DefaultScreen(display);
    box.look = look_of_alarm_box(box.connection, words.text, desktop_font_sources(), words.words);
    trace_look(box.look, words);
    box.colours = {dialog_face(box.connection), {BlackPixel(display, screen), 0, 0, 0}};
    box.protocols = x.intern_atom(display, "WM_PROTOCOLS", False);
    box.delete_window = x.intern_atom(display, "WM_DELETE_WINDOW", False);

    box.window = create_dialog_window(box.connection, box.look.layout.box, box.colours.face,
                                      ExposureMask | KeyPressMask | ButtonPressMask |
                                          ButtonReleaseMask | StructureNotifyMask,
                                      std::string(words.caption));
    box.gc = x.create_gc(display, box.window, 0, nullptr);
    return !box.connection.lost();
}

void show_box(const Box& box) {
    box.connection.xlib().map_window(box.connection.display(), box.window);
    box.connection.xlib().flush(box.connection.display());
}

// The box gone from the screen before the backdrop comes back where it stepped aside. The
// font goes first: Xft's drawing state belongs to the window.
void close_box(Box& box) {
    box.look.font.reset();
    box.connection.xlib().destroy_window(box.connection.display(), box.window);
    box.window = 0;
    box.connection.xlib().sync(box.connection.display(), False);
}

void draw(const Box& box) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    const BoxLayout& layout = box.look.layout;
    const BoxFont& font = *box.look.font;
    draw_lines(font, box.window, box.gc, box.colours.ink, layout);
    // The default button's frame: two pixels wide at 96 dpi, as on Windows, and as much wider
    // as the text is larger.
    x.set_foreground(display, box.gc, box.colours.ink.pixel);
    const BoxRect& b = layout.button;
    const int frame = std::min(scaled(2, layout.dpi), std::min(b.width, b.height) / 4);
    for (int i = 0; i < frame; ++i) {
        x.draw_rectangle(display, box.window, box.gc, b.x + i, b.y + i,
                         static_cast<unsigned>(std::max(1, b.width - 1 - 2 * i)),
                         static_cast<unsigned>(std::max(1, b.height - 1 - 2 * i)));
    }
    font.draw(box.window, box.gc, box.colours.ink, layout.label_x, layout.label_baseline,
              layout.label);
}

bool on_button(const Box& box, int x, int y) {
    const BoxRect& b = box.look.layout.button;
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

std::optional<BoxAnswer> answer_of_key(KeySym key) {
    switch (key) {
    case XK_Return:
        return BoxAnswer::return_key;
    case XK_KP_Enter:
        return BoxAnswer::enter_key;
    case XK_Escape:
        return BoxAnswer::escape_key;
    case XK_space:
        return BoxAnswer::space_key;
    default:
        return std::nullopt;
    }
}

// Handles one event; the answer when it dismisses the box.
std::optional<BoxAnswer> dismissed_by(Box& box, XEvent& event) {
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
        return std::nullopt;
    case KeyPress:
        return answer_of_key(box.connection.xlib().lookup_keysym(&event.xkey, 0));
    case ButtonPress:
        box.pressed_on_button =
            event.xbutton.button == Button1 && on_button(box, event.xbutton.x, event.xbutton.y);
        return std::nullopt;
    case ButtonRelease:
        // As with a Windows button: pressed and released on it.
        if (event.xbutton.button == Button1 && std::exchange(box.pressed_on_button, false) &&
            on_button(box, event.xbutton.x, event.xbutton.y)) {
            return BoxAnswer::click;
        }
        return std::nullopt;
    case ClientMessage:
        if (event.xclient.message_type == box.protocols && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == box.delete_window) {
            return BoxAnswer::close_request;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The box's own modal loop. It reads only what is queued and otherwise sleeps in poll, so
// a lost connection ends it instead of blocking inside Xlib.
BoxAnswer wait_for_dismissal(Box& box) {
    const auto& x = box.connection.xlib();
    Display* display = box.connection.display();
    while (!box.connection.lost()) {
        while (x.pending(display) > 0 && !box.connection.lost()) {
            XEvent event;
            x.next_event(display, &event);
            if (const std::optional<BoxAnswer> answer = dismissed_by(box, event)) {
                return *answer;
            }
        }
        if (box.connection.lost()) {
            break;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // A launcher told to end takes the box away as a dismissal would, and ends at its
        // next safe point.
        if (poll_until_told_to_end(&connection, 1) < 0) {
            if (errno == EINTR && termination_signal() != 0) {
                return BoxAnswer::told_to_end;
            }
            if (errno != EINTR) {
                break;
            }
            continue;
        }
        if ((connection.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            x.pending(display); // lets Xlib notice the loss
            break;
        }
    }
    return BoxAnswer::display_lost;
}

} // namespace

AlarmBoxLook look_of_alarm_box(const Connection& c, std::string_view text,
                               const FontSources& sources, const BoxWords& words) {
    AlarmBoxLook look;
    look.dpi = screen_text_dpi(c);
    const BoxRect output = primary_output_place(c);
    look.font = open_box_font(c, box_font_pixel_size(look.dpi.dpi, output), sources);
    look.layout = lay_out_box(text, look.font->measure(), look.dpi.dpi, output, words);
    return look;
}

// The waits on the X server around the player's (the connection's opening, the box's making,
// and its going with the connection's close) are bounded as the display's record is, so that a
// frozen server can't hold a launcher told to end; the player's own answer is waited for
// without limit, as a signal to end takes the box away.
std::optional<BoxAnswer> show_alarm_box(const AlarmBoxText& words,
                                        const std::function<void()>& shown) {
    std::optional<XAnswerBound> bound;
    bound.emplace("box", " without its box");
    const std::unique_ptr<Connection> connection = open_connection();
    if (!connection) {
        return std::nullopt;
    }
    Box box(*connection);
    if (!create_box(box, words)) {
        return BoxAnswer::display_lost;
    }
    const BoxPlacement placement = place_box_for_player(*connection, box.window);
    show_box(box);
    bound.reset();
    if (shown) {
        shown();
    }
    const BoxAnswer answer = wait_for_dismissal(box);
    bound.emplace("box", " without closing its box");
    close_box(box);
    return answer;
}

std::optional<BoxAnswer> show_alarm_box(const char* text, const char* caption,
                                        const std::function<void()>& shown) {
    const std::string_view shown_text = text != nullptr ? text : "";
    return show_alarm_box({.text = shown_text,
                           .caption = caption != nullptr ? caption : "Error",
                           .words = {},
                           .logged_text = shown_text},
                          shown);
}

} // namespace platform::posix::x11
