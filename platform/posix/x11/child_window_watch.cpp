#include "child_window_watch.h"

#include "backdrop_aside.h"
#include "xlib_loader.h"

namespace platform::posix::x11 {
namespace {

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

} // namespace

ChildWindowWatch::ChildWindowWatch() {
    const Connection* c = live_connection();
    if (c == nullptr || backdrop_window() == 0 || !backdrop_must_step_aside()) {
        return;
    }
    select_on_root(*c, SubstructureNotifyMask);
    discard_events(*c);
    watching_ = !c->lost();
}

ChildWindowWatch::~ChildWindowWatch() {
    if (!watching_) {
        return;
    }
    if (const Connection* c = live_connection()) {
        select_on_root(*c, NoEventMask);
        discard_events(*c);
    }
    come_back();
}

int ChildWindowWatch::descriptor() const {
    const Connection* c = live_connection();
    return watching_ && c != nullptr ? ConnectionNumber(c->display()) : -1;
}

void ChildWindowWatch::on_readable() {
    const Connection* c = live_connection();
    if (!watching_ || c == nullptr) {
        return;
    }
    // Lets Xlib read what the descriptor holds, or notice that the display has gone.
    while (c->xlib().pending(c->display()) > 0 && !c->lost()) {
        XEvent event;
        c->xlib().next_event(c->display(), &event);
        if (event.type == MapNotify && !event.xmap.override_redirect &&
            !is_backdrop_or_its_frame(*c, event.xmap.window)) {
            step_aside();
        }
    }
}

} // namespace platform::posix::x11
