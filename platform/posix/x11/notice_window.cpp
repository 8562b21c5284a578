// What the notice does on each desktop, as measured with Wine's own dialog up beside it
// (docs/wine.md):
//  - openbox keeps a full-screen window in its top layer while no window has the input focus,
//    or while a transient of that window has it. Wine's dialog of a prefix being made takes no
//    focus (it is a disabled window), so it stayed under the backdrop. The notice takes the
//    focus and is no transient of the backdrop's: the backdrop goes back below the other
//    windows, and Wine's dialog shows beside the notice.
//  - icewm and metacity stack Wine's dialog and the notice above the backdrop in any case.
//  - weston and the wlroots compositors show nothing above a full-screen window: the backdrop
//    steps aside while the notice is up, as it does for a box, and Wine's dialog shows as well.
//  - sway puts every dialog in the middle of the output whatever place it asks for, so Wine's
//    dialog came to lie over the notice; cage shows the newest window alone, over the whole
//    output. Under wlroots' window manager the notice is therefore an unmanaged window, where it
//    asks to be and above the others, its title its first line as it has no title bar. cage
//    redraws such a window only when another changes: its count of seconds may stand still.
#include "notice_window.h"

#include "backdrop_aside.h"
#include "box_font.h"
#include "box_placement.h"
#include "platform.h"
#include "window_properties.h"
#include "x_answer_bound.h"
#include "xlib_loader.h"

#include <optional>
#include <string_view>

namespace platform::posix::x11 {
namespace {

constexpr const char* PART = "notice";

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

} // namespace

// Everything the notice owns; the window goes before the backdrop comes back, the connection
// last.
struct NoticeWindow::State {
    explicit State(std::unique_ptr<Connection> opened) : connection(std::move(opened)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { close(); }

    bool open(const std::string& title, const std::vector<std::string>& widest);
    // The notice's text: its lines, after its title where no title bar shows it.
    std::string text_of(const std::vector<std::string>& shown) const {
        return unmanaged ? title + "\n" + joined(shown) : joined(shown);
    }
    void draw();
    void close();
    bool is_shown() const { return window != 0 && !connection->lost(); }

    std::unique_ptr<Connection> connection;
    std::string title;
    std::unique_ptr<BoxFont> font;
    double dpi = 0;
    BoxRect output;
    BoxLayout placed; // the window's size and place, for the widest lines
    std::vector<std::string> lines;
    Window window = 0;
    GC gc = nullptr;
    unsigned long face = 0;
    Ink ink{};
    Atom protocols = 0;
    Atom delete_window = 0;
    bool focused = false;
    bool unmanaged = false;
    std::unique_ptr<BoxPlacement> placement;
};

bool NoticeWindow::State::open(const std::string& title, const std::vector<std::string>& widest) {
    const auto& x = connection->xlib();
    Display* display = connection->display();
    const int screen = DefaultScreen(display);
    const TextDpi text_dpi = screen_text_dpi(*connection);
    dpi = text_dpi.dpi;
    output = primary_output_place(*connection);
    font = open_box_font(*connection, box_font_pixel_size(dpi, output), desktop_font_sources());
    unmanaged = places_windows_itself();
    placed = lay_out_notice(text_of(widest), font->measure(), dpi, output);
    face = dialog_face(*connection);
    ink = {BlackPixel(display, screen), 0, 0, 0};
    protocols = x.intern_atom(display, "WM_PROTOCOLS", False);
    delete_window = x.intern_atom(display, "WM_DELETE_WINDOW", False);

    // Where the window manager would put the notice under Wine's dialog, or out of sight, the
    // notice goes unmanaged, where it asks to be.
    window = create_dialog_window(*connection, placed.box, face, ExposureMask | StructureNotifyMask,
                                  title, unmanaged);
    gc = x.create_gc(display, window, 0, nullptr);
    placement.reset(new BoxPlacement(place_notice_for_player()));
    x.map_window(display, window);
    x.flush(display);
    if (trace_enabled()) {
        const BoxRect& place = placed.box;
        write_trace_line("notice: " + font->description() + " at " +
                         std::to_string(placed.pixel_size) + " px, " + std::to_string(place.width) +
                         "x" + std::to_string(place.height) + " at " + std::to_string(place.x) +
                         "," + std::to_string(place.y));
    }
    return !connection->lost();
}

// The lines laid out anew, as a number in them grows, inside the window made for the widest.
void NoticeWindow::State::draw() {
    if (!is_shown()) {
        return;
    }
    BoxLayout layout = lay_out_notice(text_of(lines), font->measure(), dpi, output);
    layout.box = placed.box;
    connection->xlib().clear_area(connection->display(), window, 0, 0, 0, 0, False);
    draw_lines(*font, window, gc, ink, layout);
    connection->xlib().flush(connection->display());
}

void NoticeWindow::State::close() {
    const auto& x = connection->xlib();
    Display* display = connection->display();
    // Xft's drawing state belongs to the window.
    font.reset();
    if (gc != nullptr) {
        x.free_gc(display, gc);
        gc = nullptr;
    }
    if (window != 0) {
        x.destroy_window(display, window);
        window = 0;
        x.sync(display, False);
    }
    placement.reset();
}

NoticeWindow::NoticeWindow(const std::string& title, const std::vector<std::string>& lines,
                           const std::vector<std::string>& widest) {
    const XAnswerBound bound(PART, " without its notice");
    std::unique_ptr<Connection> connection = open_connection();
    if (!connection) {
        return;
    }
    auto state = std::make_unique<State>(std::move(connection));
    state->title = title;
    state->lines = lines;
    if (state->open(title, widest)) {
        state_ = std::move(state);
    }
}

NoticeWindow::~NoticeWindow() {
    if (state_) {
        const XAnswerBound bound(PART, " without closing its notice");
        state_.reset();
    }
}

void NoticeWindow::show(const std::vector<std::string>& lines) {
    if (!state_ || lines == state_->lines) {
        return;
    }
    const XAnswerBound bound(PART, " while its notice is up");
    state_->lines = lines;
    state_->draw();
}

int NoticeWindow::descriptor() const {
    return state_ && state_->is_shown() ? ConnectionNumber(state_->connection->display()) : -1;
}

void NoticeWindow::on_readable() {
    if (!state_) {
        return;
    }
    const XAnswerBound bound(PART, " while its notice is up");
    State& s = *state_;
    const auto& x = s.connection->xlib();
    Display* display = s.connection->display();
    while (s.is_shown() && x.pending(display) > 0 && !s.connection->lost()) {
        XEvent event;
        x.next_event(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            if (!s.focused && !s.unmanaged) {
                // Where no window manager gives it the focus, the backdrop would keep it.
                x.set_input_focus(display, s.window, RevertToParent, CurrentTime);
                s.focused = true;
            }
            s.draw();
        } else if (event.type == ClientMessage && event.xclient.message_type == s.protocols &&
                   event.xclient.format == 32 &&
                   static_cast<Atom>(event.xclient.data.l[0]) == s.delete_window) {
            // The player may close it; Wine goes on, and so does the wait.
            s.close();
        }
    }
}

} // namespace platform::posix::x11
