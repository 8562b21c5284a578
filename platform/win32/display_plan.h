// What the display service compares and sets back, without Win32 types: the record of each
// display device and the plan that turns a record and the present state into what to set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::win32 {

// A device's mode as the display settings report it: size, colour depth, refresh rate and
// the position of its top-left corner on the desktop.
struct ScreenMode {
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned long depth = 0;
    unsigned long frequency = 0;
    long x = 0;
    long y = 0;
    bool operator==(const ScreenMode&) const = default;
};

// The part of the desktop a device shows, as its monitor reports it: left, top, right, bottom.
struct DesktopArea {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    bool operator==(const DesktopArea&) const = default;
};

// Red, green and blue, 256 entries each, as GetDeviceGammaRamp fills them.
inline constexpr std::size_t GAMMA_RAMP_ENTRIES = 3 * 256;
using GammaRamp = std::array<std::uint16_t, GAMMA_RAMP_ENTRIES>;

// One attached display device; a part that could not be read is empty.
struct DisplayState {
    std::string device;
    std::optional<ScreenMode> mode;
    std::optional<DesktopArea> area;
    std::optional<GammaRamp> gamma;
};

// What to set on one device: the recorded mode when the mode differs, the recorded ramp when
// the ramp differs. For the trace, `now_text` and `mode_text` name the mode found and the
// mode to set by their size and by whichever other parts differ.
struct DeviceSetBack {
    std::string device;
    std::optional<ScreenMode> mode;
    std::string now_text;
    std::string mode_text;
    std::optional<GammaRamp> gamma;
};

struct SetBackPlan {
    std::vector<DeviceSetBack> devices;
    // The devices whose mode is as recorded: when others are set back, the change of the
    // whole desktop that applies them must keep these as they are.
    std::vector<std::string> modes_as_recorded;
    // One line for each part that can't be compared, so is left as it is.
    std::vector<std::string> left_alone;
};

// Compares each recorded device with the same device now. A mode differs when its settings
// differ or when the area of the desktop it shows does: a process under Wine keeps reporting
// the settings it saw last, while the area follows a change made by another process. Only
// what differs is set back; a
// device that went away, or a part that can't be read now, is left alone with one line; a
// device that came during the session is no part of the record and stays as it is.
SetBackPlan plan_set_back(const std::vector<DisplayState>& recorded,
                          const std::vector<DisplayState>& now);

// Of the modes a device offers, the one to set when the recorded mode is no longer offered:
// the recorded size, the recorded depth where it is offered at that size, and the rate
// nearest the recorded one; never the recorded mode itself, which was refused (a list read
// earlier under Wine still holds a mode that is gone). Empty when the size is not offered.
std::optional<std::size_t> nearest_of_size(const ScreenMode& recorded,
                                           const std::vector<ScreenMode>& offered);

// "1024x768", the size that the trace names a mode by.
std::string mode_size(const ScreenMode& mode);

// "1024x768, 32 bits, 60 Hz at 0,0": the whole mode, for the record's trace line.
std::string mode_text(const ScreenMode& mode);

} // namespace platform::win32
