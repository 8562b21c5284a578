// How the trace names a CRTC and tells its state: "DUMMY0 1920x1080", "DUMMY1 off".
#pragma once

#include "configuration.h"

#include <string>

namespace platform::posix::display {

// The names of the CRTC's outputs, joined by ","; where none is known, "CRTC 0x3f".
// The names are looked up in both configurations, the first one first.
std::string crtc_name(const Crtc& crtc, const Configuration& first, const Configuration& second);

// "1920x1080", with "+X+Y" when `with_position`, and the rotation when it is not normal;
// "off" for a CRTC that is off.
std::string crtc_state(const Crtc& crtc, bool with_position);

// "WxH".
std::string screen_size(const Screen& screen);

} // namespace platform::posix::display
