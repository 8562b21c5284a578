/*
 * Follows a child's windows through X events and works out when one of them counts as drawn.
 * note_event feeds two lists: tracks_ holds windows with their damage record, size and first
 * drawing, shown_ holds the mapped top-level windows with their map times. The two are joined by
 * `top`: own_track finds the track for a shown window, drawn_at makes a moment of it, and the
 * queries compare that moment with the clock. Events must be passed in the order they arrive. No
 * destructor releases the damage records, so forget_all has to be called while the connection is
 * open.
 */
#include "window_tracks.h"

#include <algorithm>

namespace platform::posix::x11 {

WindowTracks::WindowTracks(const Connection& c, const DamageFunctions* damage)
    : c_(c), damage_(damage),
      damage_event_(damage != nullptr ? damage_notify_event(*damage, c.display()) : -1) {
    // A negative event number means DAMAGE can't be used; clearing the pointer lets the other
    // methods test damage_ alone.
    if (damage_event_ < 0) {
        damage_ = nullptr;
    }
}

void WindowTracks::track(Window window) {
    // XDamageReportNonEmpty reports only when an empty record gets its first damage, so
    // note_damage must empty it to hear of more.
    const Damage damage =
        damage_ ? damage_->create(c_.display(), window, XDamageReportNonEmpty) : Damage{0};
    tracks_.push_back({window, window, damage, std::nullopt});
}

// The record stays to the end, emptied at each report, so that a drawing after a resize is
// told as well.
void WindowTracks::note_damage(const XDamageNotifyEvent& notify) {
    for (Track& t : tracks_) {
        if (t.damage == notify.damage) {
            damage_->subtract(c_.display(), t.damage, None, None);
            // Only the first drawing since a resize counts; otherwise a game that draws every
            // frame would push its moment ahead until the bound.
            if (!t.drawn) {
                t.drawn = Clock::now();
            }
        }
    }
}

void WindowTracks::note_size(const XConfigureEvent& configure) {
    for (Track& t : tracks_) {
        // A mere move changes nothing. A new track has size 0x0, so its first ConfigureNotify
        // normally counts as a resize.
        if (t.window == configure.window &&
            (t.width != configure.width || t.height != configure.height)) {
            t.width = configure.width;
            t.height = configure.height;
            t.drawn.reset();
        }
    }
}

// The server frees a destroyed window's damage record itself.
void WindowTracks::drop_track(Window window) {
    std::erase_if(tracks_, [window](const Track& t) { return t.window == window; });
}

void WindowTracks::note_event(const XEvent& event) {
    const Window root = DefaultRootWindow(c_.display());
    // The server assigns DAMAGE its event number at run time, so it can't be a case label below.
    if (damage_ && event.type == damage_event_) {
        note_damage(reinterpret_cast<const XDamageNotifyEvent&>(event));
        return;
    }
    switch (event.type) {
    case ConfigureNotify:
        note_size(event.xconfigure);
        break;
    case CreateNotify:
        if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
            track(event.xcreatewindow.window);
        }
        break;
    case ReparentNotify:
        for (Track& t : tracks_) {
            if (t.window == event.xreparent.window) {
                // When client C goes into frame F, C's top becomes F, the window that shown_
                // holds; back on the root, C is its own top again.
                t.top = event.xreparent.parent == root ? t.window : event.xreparent.parent;
            }
        }
        break;
    case MapNotify: {
        const Window top = event.xmap.window;
        const bool known = std::any_of(shown_.begin(), shown_.end(),
                                       [top](const Shown& s) { return s.top == top; });
        // A window already in the list keeps its first map time, so a repeated event doesn't
        // extend its bound.
        if (event.xmap.event != root || known) {
            break;
        }
        shown_.push_back({top, Clock::now()});
        if (std::none_of(tracks_.begin(), tracks_.end(),
                         [top](const Track& t) { return t.top == top; })) {
            // Created before the watch began: its drawing counts from now on.
            track(top);
        }
        break;
    }
    case UnmapNotify:
        // Only the shown entry goes; the track and its damage record stay for a later map.
        std::erase_if(shown_, [&](const Shown& s) { return s.top == event.xunmap.window; });
        break;
    case DestroyNotify:
        std::erase_if(shown_, [&](const Shown& s) { return s.top == event.xdestroywindow.window; });
        drop_track(event.xdestroywindow.window);
        break;
    default:
        break;
    }
}

bool WindowTracks::any_shown() const {
    return !shown_.empty();
}

// A window inside a frame is the child's own: the frame's decorations are the window manager's
// drawing, not the child's.
const WindowTracks::Track* WindowTracks::own_track(const Shown& shown) const {
    const Track* own = nullptr;
    for (const Track& t : tracks_) {
        // Where frame F and client C share the top F, C wins in either order: it replaces F, but F
        // can't replace it.
        if (t.top == shown.top && (own == nullptr || t.window != shown.top)) {
            own = &t;
        }
    }
    return own;
}

WindowTracks::Clock::time_point WindowTracks::drawn_at(const Shown& shown) const {
    const Clock::time_point bounded = shown.mapped + bound();
    const Track* own = own_track(shown);
    // With DAMAGE and a map at 0 ms, a drawing at 30 ms counts at 80, and one at 220 at 250, since
    // 270 is past the bound. Without DAMAGE `drawn` stays empty and the moment is 100.
    return own != nullptr && own->drawn ? std::min(*own->drawn + QUIET, bounded) : bounded;
}

bool WindowTracks::one_shown_has_drawn() const {
    const Clock::time_point now = Clock::now();
    // The answer can go back to false: a resize clears the drawing, and the bound applies until
    // the next one.
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const Shown& s) { return drawn_at(s) <= now; });
}

std::optional<std::chrono::milliseconds> WindowTracks::next_deadline() const {
    const Clock::time_point now = Clock::now();
    std::optional<std::chrono::milliseconds> next;
    for (const Shown& s : shown_) {
        const Clock::time_point at = drawn_at(s);
        // Moments already reached are left to one_shown_has_drawn; counting them would give the
        // caller waits of zero.
        if (at <= now) {
            continue;
        }
        // Rounded up, so that 0.4 ms left gives a wait of 1 ms and the caller doesn't wake before
        // the moment.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - now);
        next = next ? std::min(*next, left) : left;
    }
    return next;
}

void WindowTracks::forget_all() {
    for (const Track& t : tracks_) {
        // Records of destroyed windows are no longer here, as drop_track removed their tracks, so
        // none is freed twice.
        if (damage_ && t.damage != 0) {
            damage_->destroy(c_.display(), t.damage);
        }
    }
    tracks_.clear();
    shown_.clear();
    // Xlib buffers requests; the flush sends the destroy requests now instead of with some later
    // call.
    c_.xlib().flush(c_.display());
}

} // namespace platform::posix::x11
