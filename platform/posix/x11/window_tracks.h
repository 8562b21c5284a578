// What the child window watch knows of the windows on the screen while a child runs: which
// are shown (mapped on the root, neither the backdrop nor a popup) and whether each has drawn
// yet, by the DAMAGE extension where the server has it, else by a settle time after its map.
#pragma once

#include "damage_loader.h"
#include "xlib_loader.h"

#include <chrono>
#include <optional>
#include <vector>

namespace platform::posix::x11 {

// A child's window that has not drawn by then never will, as far as the player can wait.
inline constexpr std::chrono::milliseconds DRAW_BOUND{250};
// Where the server has no DAMAGE: longer than a stand-in or a game under Wine takes to draw.
inline constexpr std::chrono::milliseconds SETTLE{100};
// How long a window's first drawing must stand without a change of its size: sway resizes a
// tiled window after its first picture and shows nothing of it until the picture of the new
// size has come. 20 ms was enough on an idle machine; a loaded one (a build beside the game)
// showed sway's desktop for a frame or two after it, so the margin is a few frames wide.
inline constexpr std::chrono::milliseconds QUIET{50};

class WindowTracks {
  public:
    // `damage` null: the server or the library lacks DAMAGE, and SETTLE stands in for it.
    WindowTracks(const Connection& c, const DamageFunctions* damage);
    WindowTracks(const WindowTracks&) = delete;
    WindowTracks& operator=(const WindowTracks&) = delete;

    // Takes in one event of the root's substructure or of DAMAGE; others pass unlooked at. A
    // MapNotify comes here only for a window judged the child's.
    void note_event(const XEvent& event);
    bool any_shown() const;
    // True once a shown window has drawn and kept its size for QUIET since, or has been shown for
    // the bound without that.
    bool one_shown_has_drawn() const;
    // How long until a shown window's bound runs out; nothing while none waits.
    std::optional<std::chrono::milliseconds> next_deadline() const;
    // Gives the server back every damage record still held.
    void forget_all();

  private:
    using Clock = std::chrono::steady_clock;
    // A window created on the root while the watch runs, or shown without its creation seen.
    struct Track {
        Window window;
        Window top; // the root's child it lives in: itself, or the frame it went into
        Damage damage;
        std::optional<Clock::time_point> drawn; // its first drawing since its last resize
        int width = 0;
        int height = 0;
    };
    struct Shown {
        Window top;
        Clock::time_point mapped;
    };

    void track(Window window);
    void drop_track(Window window);
    void note_damage(const XDamageNotifyEvent& notify);
    void note_size(const XConfigureEvent& configure);
    const Track* own_track(const Shown& shown) const;
    // When the shown window counts as drawn: QUIET after its drawing, or its bound.
    Clock::time_point drawn_at(const Shown& shown) const;
    std::chrono::milliseconds bound() const { return damage_ ? DRAW_BOUND : SETTLE; }

    const Connection& c_;
    const DamageFunctions* damage_;
    int damage_event_ = -1;
    std::vector<Track> tracks_;
    std::vector<Shown> shown_;
};

} // namespace platform::posix::x11
