// The display configuration as the put-back sees it: plain values copied out of RandR's
// replies, so that the comparison and the order of the put-back are pure functions over
// them, testable without an X server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix::display {

// A RandR resource id (CRTC, output or mode), as Xlib holds it.
using ResourceId = unsigned long;

// The mode id of a CRTC that is off.
inline constexpr ResourceId NO_MODE = 0;
// RandR's rotation bit of an unrotated CRTC.
inline constexpr unsigned short ROTATE_0 = 1;

struct Gamma {
    std::vector<std::uint16_t> red;
    std::vector<std::uint16_t> green;
    std::vector<std::uint16_t> blue;
    bool operator==(const Gamma&) const = default;
    bool empty() const { return red.empty(); }
};

struct Crtc {
    ResourceId id = 0;
    ResourceId mode = NO_MODE;
    int x = 0;
    int y = 0;
    // The area it shows on the screen, after rotation; 0 x 0 when off.
    unsigned width = 0;
    unsigned height = 0;
    unsigned short rotation = ROTATE_0;
    std::vector<ResourceId> outputs;
    // Empty when not read: only the gamma of a CRTC that is on is recorded.
    Gamma gamma;

    bool on() const { return mode != NO_MODE; }
};

struct Mode {
    ResourceId id = 0;
    unsigned width = 0;
    unsigned height = 0;
};

struct Output {
    ResourceId id = 0;
    // Empty where the name was not asked for (it costs a request per output).
    std::string name;
};

struct Screen {
    unsigned width = 0;
    unsigned height = 0;
    unsigned mm_width = 0;
    unsigned mm_height = 0;
};

struct Configuration {
    // XWayland's: the Wayland compositor sets the modes, and a mode set through RandR is
    // only emulated for the client that set it, so nothing of it can be put back.
    bool compositor_owns_modes = false;
    Screen screen;
    std::vector<Crtc> crtcs;
    std::vector<Mode> modes;
    std::vector<Output> outputs;
};

} // namespace platform::posix::display
