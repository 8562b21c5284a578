// Where a box of the launcher's own (the alarm box, the box for a missing Wine) and its notice
// are seen by the player: in front of the backdrop. One place for every box, whatever shows it.
#pragma once

#include "xlib_loader.h"

namespace platform::posix::x11 {

// While it lives, the backdrop stays out of the box's way; when it goes, the backdrop is as it
// was before.
class BoxPlacement {
  public:
    explicit BoxPlacement(bool backdrop_stepped_aside) : stepped_aside_(backdrop_stepped_aside) {}
    BoxPlacement(const BoxPlacement&) = delete;
    BoxPlacement& operator=(const BoxPlacement&) = delete;
    ~BoxPlacement();

  private:
    bool stepped_aside_;
};

// Readies `box`, a top-level window on `c` not yet mapped, to be seen: it is made transient for
// the backdrop (a window manager keeps a dialog above the window it belongs to, and a full-screen
// window's own dialogs are the only windows that sway shows above it), and on the desktops that
// hide every window behind a full-screen one the backdrop steps aside while the box is up. Call
// it before the box is mapped; keep the answer until the box has gone.
[[nodiscard]] BoxPlacement place_box_for_player(const Connection& c, Window box);

// Readies a notice, a window of the launcher's own that is up while Wine shows dialogs of its
// own (which take no focus), as place_box_for_player does a box, but without making it
// transient for the backdrop: openbox keeps a full-screen window above all others while one of
// its transients has the focus, and Wine's dialogs would stay under the backdrop.
[[nodiscard]] BoxPlacement place_notice_for_player();

} // namespace platform::posix::x11
