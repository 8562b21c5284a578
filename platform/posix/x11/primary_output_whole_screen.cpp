// Built where the RandR header is missing: the primary monitor is the whole screen.
#include "primary_output.h"

namespace platform::posix::x11 {

ScreenArea primary_output_area(const Connection& c) {
    return whole_screen(c);
}

} // namespace platform::posix::x11
