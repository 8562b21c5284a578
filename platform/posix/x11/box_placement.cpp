#include "box_placement.h"

#include "backdrop_aside.h"

namespace platform::posix::x11 {

BoxPlacement::~BoxPlacement() {
    if (stepped_aside_) {
        come_back();
    }
}

BoxPlacement place_box_for_player(const Connection& c, Window box) {
    // Before the backdrop exists (the registry alarm comes first) there is nothing to do.
    const Window backdrop = backdrop_window();
    if (backdrop == 0) {
        return BoxPlacement(false);
    }
    c.xlib().set_transient_for_hint(c.display(), box, backdrop);
    return BoxPlacement(step_aside());
}

BoxPlacement place_notice_for_player() {
    return BoxPlacement(backdrop_window() != 0 && step_aside());
}

} // namespace platform::posix::x11
