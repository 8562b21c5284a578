// Which compositor needs which step is in backdrop_aside.cpp. What this file adds, measured
// with XWayland on sway and weston (docs/wayland.md):
//  - a compositor shows an X window from its first drawing on, not from its map: a backdrop
//    withdrawn at the map uncovers the desktop until the child draws (40 to 60 ms for a game
//    under Wine). So the backdrop waits for the child's first drawing (DAMAGE), and withdraws
//    after DRAW_BOUND at the latest, or after SETTLE where the server can't tell
//    (window_tracks.h);
//  - the window goes before its process ends (Wine tears down after it): the backdrop comes
//    back at the unmap or the destruction of the child's last window.
#include "child_window_watch.h"

#include "backdrop_aside.h"
#include "platform.h"
#include "timed_descriptor.h"
#include "window_owner.h"
#include "window_tracks.h"
#include "x_answer_bound.h"
#include "xlib_loader.h"

#include <cstdio>
#include <optional>
#include <string>

namespace platform::posix::x11 {
namespace {

// The trace's name for the watch's part, as the bound's lines give it.
constexpr const char* PART = "backdrop";

Connection* live_connection() {
    Connection* c = process_connection();
    return c && !c->lost() ? c : nullptr;
}

void select_on_root(const Connection& c, long mask) {
    c.xlib().select_input(c.display(), DefaultRootWindow(c.display()), mask);
    c.xlib().sync(c.display(), False);
}

// Drops what came before the watch: the backdrop's own maps among it.
void discard_events(const Connection& c) {
    while (c.xlib().pending(c.display()) > 0 && !c.lost()) {
        XEvent event;
        c.xlib().next_event(c.display(), &event);
    }
}

std::string hex(Window window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

void trace_judgement(Window mapped, const Judgement& j) {
    std::string line = "backdrop: window " + hex(mapped) + " mapped";
    if (j.descent == Descent::gone) {
        line += " and gone before it was judged: nothing to step aside for";
    } else if (j.descent == Descent::unknown) {
        line += ", whose owner can't be told: the backdrop steps aside";
    } else {
        line += j.window != mapped ? ", client " + hex(j.window) : std::string();
        line += ", of process " + std::to_string(j.owner.pid) + " (" + j.owner.told_by + ")" +
                (j.descent == Descent::of_it ? ", the child's: the backdrop steps aside"
                                             : ", another program's: the backdrop stays");
    }
    write_trace_line(line);
}

// The watch's one rule: the backdrop steps aside for a window mapped on the root that is the
// child's or a descendant's, or whose owner can't be told (nothing says it isn't the child's);
// never for the backdrop itself or its frame, a popup (override-redirect), another program's
// window, or a window already destroyed again, which there is nothing to show of.
bool steps_aside_for(const Connection& c, const XMapEvent& map, pid_t child) {
    if (map.override_redirect || is_backdrop_or_its_frame(c, map.window)) {
        return false;
    }
    const Judgement judgement = judge_window(c, map.window, child);
    if (trace_enabled()) {
        trace_judgement(map.window, judgement);
    }
    return judgement.descent == Descent::of_it || judgement.descent == Descent::unknown;
}

} // namespace

struct ChildWindowWatch::State {
    explicit State(const Connection& c)
        : wake(ConnectionNumber(c.display())), tracks(c, damage()) {}

    TimedDescriptor wake;
    WindowTracks tracks;
};

ChildWindowWatch::ChildWindowWatch() {
    const Connection* c = live_connection();
    if (c == nullptr || backdrop_window() == 0) {
        return;
    }
    // The window manager's name is asked of the server once; after that, a desktop that keeps
    // the backdrop below the children costs no bound at each start.
    static bool window_manager_known = false;
    if (window_manager_known && !backdrop_must_step_aside()) {
        return;
    }
    const XAnswerBound bound(PART, " before the child's start");
    window_manager_known = true;
    if (!backdrop_must_step_aside()) {
        return;
    }
    select_on_root(*c, SubstructureNotifyMask);
    discard_events(*c);
    auto state = std::make_unique<State>(*c);
    if (!c->lost() && state->wake.is_open()) {
        state_ = std::move(state);
    } else {
        select_on_root(*c, NoEventMask);
    }
}

ChildWindowWatch::~ChildWindowWatch() {
    if (!state_) {
        return;
    }
    if (live_connection() != nullptr) {
        // The events still to come tell which windows are gone, whose damage went with them.
        on_readable();
    }
    const XAnswerBound bound(PART, " after the child's end");
    if (const Connection* c = live_connection()) {
        select_on_root(*c, NoEventMask);
        discard_events(*c);
        state_->tracks.forget_all();
    }
    come_back();
}

int ChildWindowWatch::descriptor() const {
    return state_ && live_connection() != nullptr ? state_->wake.get() : -1;
}

// The events go on being read for the child's whole run: they tell when its windows draw and
// go. Only the judging of a mapped window asks the server anything.
void ChildWindowWatch::on_readable() {
    const Connection* c = live_connection();
    if (!state_ || c == nullptr) {
        return;
    }
    WindowTracks& tracks = state_->tracks;
    // A bound that ran out is read from the clock below; the timer only woke the wait.
    state_->wake.take_expiry();
    // Lets Xlib read what the descriptor holds, or notice that the display has gone.
    while (c->xlib().pending(c->display()) > 0 && !c->lost()) {
        XEvent event;
        c->xlib().next_event(c->display(), &event);
        if (event.type == MapNotify) {
            const XAnswerBound bound(PART, " while the child runs");
            if (!steps_aside_for(*c, event.xmap, child_)) {
                continue;
            }
            saw_child_window_ = true;
        }
        tracks.note_event(event);
        if (!tracks.any_shown()) {
            come_back();
        }
    }
    if (tracks.one_shown_has_drawn()) {
        step_aside();
    }
    if (const std::optional<std::chrono::milliseconds> next = tracks.next_deadline()) {
        state_->wake.arm(*next);
    } else {
        state_->wake.disarm();
    }
}

} // namespace platform::posix::x11
