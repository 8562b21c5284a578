// Built where the RandR header is missing: the primary monitor is the whole screen.
#include "primary_output.h"

namespace platform::posix::x11 {

ScreenArea primary_output_area(const Connection& c) {
    return whole_screen(c);
}

ScreenArea area_that_stays_covered(const Connection&, const ScreenArea& primary) {
    return primary;
}

} // namespace platform::posix::x11
