// What to set, and in which order, to bring the display back from its configuration now to
// the one recorded: a pure function, so the order is tested on a table of configurations.
#pragma once

#include "configuration.h"

#include <string>
#include <vector>

namespace platform::posix::display {

struct Step {
    enum class Kind {
        turn_off,   // the CRTC `crtc.id` off, before the screen shrinks or its outputs move
        set_screen, // the screen to `screen`
        set_crtc,   // the CRTC to `crtc`
        set_gamma,  // the gamma of the CRTC `crtc.id` to `crtc.gamma`
    };
    Kind kind = Kind::set_crtc;
    Crtc crtc;
    // The CRTC as it is now (set_crtc, turn_off, set_gamma), for the trace.
    Crtc now;
    Screen screen;
};

struct Plan {
    // In the order the server accepts: CRTCs that would no longer fit, whose outputs another
    // CRTC takes, or that were off, are turned off first; then the screen size; then each
    // CRTC that differs; then the gamma ramps.
    std::vector<Step> steps;
    // What can't be put back, one trace text each: a CRTC gone, a mode gone, an output gone.
    std::vector<std::string> cannot;
};

// Nothing in `steps` when nothing differs, nor where the compositor owns the modes (XWayland):
// there a CRTC that differs is only named in `cannot`. What the player had that no longer exists (a
// CRTC, an output, a mode) is left as it is now, and the screen then just holds what is lit after
// the put-back; otherwise it goes back to its recorded size, or larger where a CRTC that came
// during the session needs it.
Plan plan_put_back(const Configuration& recorded, const Configuration& now);

} // namespace platform::posix::display
