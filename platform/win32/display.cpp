// The display service on Windows: every display device attached to the desktop, its mode and
// its gamma ramp, read before the session and set back after it where they differ.
#include "display.h"
#include "display_plan.h"
#include "owned_handle.h"
#include "platform.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct DeviceContext {
    using type = HDC;
    static bool is_open(HDC dc) { return dc != nullptr; }
    static void close(HDC dc) { DeleteDC(dc); }
};
using OwnedDC = win32::Owned<DeviceContext>;

// The record keeps each device's settings as Windows reported them, so that what is set back
// is exactly what was read, fields and all.
struct RecordedDevice {
    win32::DisplayState state;
    DEVMODEA settings;
};

bool g_recorded = false;
std::vector<RecordedDevice> g_record;

void trace_line(const std::string& line) {
    if (trace_enabled()) {
        write_trace_line(line);
    }
}

std::vector<std::string> attached_devices() {
    std::vector<std::string> names;
    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    for (DWORD index = 0; EnumDisplayDevicesA(nullptr, index, &device, 0); ++index) {
        // Mirroring drivers and cards without a monitor are listed too, but have no mode.
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0) {
            names.emplace_back(device.DeviceName,
                               strnlen(device.DeviceName, sizeof device.DeviceName));
        }
        device = DISPLAY_DEVICEA{};
        device.cb = sizeof device;
    }
    return names;
}

bool current_settings(const std::string& device, DEVMODEA& settings) {
    settings = DEVMODEA{};
    settings.dmSize = sizeof settings;
    return EnumDisplaySettingsA(device.c_str(), ENUM_CURRENT_SETTINGS, &settings) != FALSE;
}

win32::ScreenMode screen_mode(const DEVMODEA& settings) {
    return {settings.dmPelsWidth,        settings.dmPelsHeight, settings.dmBitsPerPel,
            settings.dmDisplayFrequency, settings.dmPosition.x, settings.dmPosition.y};
}

OwnedDC device_context(const std::string& device) {
    return OwnedDC(CreateDCA(device.c_str(), nullptr, nullptr, nullptr));
}

std::optional<win32::GammaRamp> gamma_ramp(const std::string& device) {
    const OwnedDC dc = device_context(device);
    win32::GammaRamp ramp{};
    if (!dc.is_open() || !GetDeviceGammaRamp(dc.get(), ramp.data())) {
        return std::nullopt;
    }
    return ramp;
}

struct MonitorSearch {
    const std::string* device;
    std::optional<win32::DesktopArea> area;
};

BOOL CALLBACK look_at_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& search = *reinterpret_cast<MonitorSearch*>(data);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info) &&
        std::string(info.szDevice, strnlen(info.szDevice, sizeof info.szDevice)) ==
            *search.device) {
        const RECT& r = info.rcMonitor;
        search.area = win32::DesktopArea{r.left, r.top, r.right, r.bottom};
        return FALSE;
    }
    return TRUE;
}

std::optional<win32::DesktopArea> desktop_area(const std::string& device) {
    MonitorSearch search{&device, std::nullopt};
    EnumDisplayMonitors(nullptr, nullptr, look_at_monitor, reinterpret_cast<LPARAM>(&search));
    return search.area;
}

// The state of one device now; `settings` gets its mode as Windows reports it.
win32::DisplayState read_state(const std::string& device, DEVMODEA& settings) {
    win32::DisplayState state{device, {}, desktop_area(device), gamma_ramp(device)};
    if (current_settings(device, settings)) {
        state.mode = screen_mode(settings);
    }
    return state;
}

// The modes a device offers now, as Windows lists them.
std::vector<DEVMODEA> offered_settings(const std::string& device) {
    std::vector<DEVMODEA> offered;
    DEVMODEA settings{};
    settings.dmSize = sizeof settings;
    for (DWORD index = 0; EnumDisplaySettingsA(device.c_str(), index, &settings); ++index) {
        offered.push_back(settings);
        settings = DEVMODEA{};
        settings.dmSize = sizeof settings;
    }
    return offered;
}

struct Staged {
    LONG result = DISP_CHANGE_FAILED;
    // What was set instead of the recorded mode, for the trace; empty when it was the mode.
    std::string instead;
};

LONG change(const std::string& device, DEVMODEA settings, DWORD flags) {
    return ChangeDisplaySettingsExA(device.c_str(), &settings, nullptr, flags, nullptr);
}

// Sets a device's recorded mode with the given flags, or where the mode is refused as no
// longer offered (its rate or depth went with a monitor or a driver), the nearest mode of the
// same size, which still gives the player the desktop's layout back.
Staged change_mode(const std::string& device, const DEVMODEA& recorded, DWORD flags) {
    Staged staged{change(device, recorded, flags), {}};
    if (staged.result != DISP_CHANGE_BADMODE) {
        return staged;
    }
    const std::vector<DEVMODEA> offered = offered_settings(device);
    std::vector<win32::ScreenMode> modes;
    for (const DEVMODEA& settings : offered) {
        modes.push_back(screen_mode(settings));
    }
    const std::optional<std::size_t> nearest = win32::nearest_of_size(screen_mode(recorded), modes);
    if (!nearest) {
        return staged;
    }
    DEVMODEA settings = offered[*nearest];
    settings.dmPosition = recorded.dmPosition;
    settings.dmFields =
        DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY | DM_POSITION;
    staged.result = change(device, settings, flags);
    staged.instead = std::to_string(settings.dmBitsPerPel) + " bits, " +
                     std::to_string(settings.dmDisplayFrequency) + " Hz";
    return staged;
}

// Pending modes are saved, then applied together: the form Windows documents for several
// displays at once, which also keeps the desktop from passing through a layout in which two
// displays overlap.
constexpr DWORD STAGE = CDS_UPDATEREGISTRY | CDS_NORESET;
// A mode set at once, and saved.
constexpr DWORD SET_NOW = CDS_UPDATEREGISTRY;

const RecordedDevice* recorded_device(const std::string& device) {
    for (const RecordedDevice& recorded : g_record) {
        if (recorded.state.device == device) {
            return &recorded;
        }
    }
    return nullptr;
}

void trace_result(const win32::DeviceSetBack& set_back, const Staged& staged) {
    const std::string change = "display: " + set_back.device + " " + set_back.now_text;
    if (staged.result != DISP_CHANGE_SUCCESSFUL) {
        trace_line(change + " can't be put back to " + set_back.mode_text + " (error " +
                   std::to_string(staged.result) + ")");
    } else if (staged.instead.empty()) {
        trace_line(change + " put back to " + set_back.mode_text);
    } else {
        const win32::ScreenMode& mode = *set_back.mode;
        trace_line(change + " put back to " + win32::mode_size(mode) + " at " + staged.instead +
                   " (" + std::to_string(mode.depth) + " bits, " + std::to_string(mode.frequency) +
                   " Hz is no longer offered)");
    }
}

void put_back_modes(const win32::SetBackPlan& plan) {
    std::vector<std::pair<const win32::DeviceSetBack*, Staged>> staged;
    for (const win32::DeviceSetBack& set_back : plan.devices) {
        if (!set_back.mode) {
            continue;
        }
        const Staged result =
            change_mode(set_back.device, recorded_device(set_back.device)->settings, STAGE);
        if (result.result == DISP_CHANGE_SUCCESSFUL) {
            staged.emplace_back(&set_back, result);
        } else {
            trace_result(set_back, result);
        }
    }
    if (staged.empty()) {
        return;
    }
    // Applying the pending modes sets every display to its saved settings, which for a display
    // left as it was may be older than its mode now (a mode set without saving it).
    for (const std::string& device : plan.modes_as_recorded) {
        const LONG result = change_mode(device, recorded_device(device)->settings, STAGE).result;
        if (result != DISP_CHANGE_SUCCESSFUL) {
            trace_line("display: " + device + " can't be kept as it is (error " +
                       std::to_string(result) + ")");
        }
    }
    const LONG applied = ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
    for (auto& [set_back, result] : staged) {
        // Wine checks a pending mode against the modes offered only when it applies them all,
        // and refuses them all for one that is gone: each display is then set on its own.
        if (applied != DISP_CHANGE_SUCCESSFUL) {
            result =
                change_mode(set_back->device, recorded_device(set_back->device)->settings, SET_NOW);
        }
        trace_result(*set_back, result);
    }
}

void put_back_gamma(const win32::SetBackPlan& plan) {
    for (const win32::DeviceSetBack& set_back : plan.devices) {
        if (!set_back.gamma) {
            continue;
        }
        win32::GammaRamp ramp = *set_back.gamma;
        const OwnedDC dc = device_context(set_back.device);
        const bool done = dc.is_open() && SetDeviceGammaRamp(dc.get(), ramp.data());
        trace_line("display: " + set_back.device + " gamma ramp " +
                   (done ? "put back" : "can't be put back"));
    }
}

} // namespace

void record_display() {
    if (g_recorded) {
        return;
    }
    g_recorded = true;
    for (const std::string& device : attached_devices()) {
        RecordedDevice recorded{};
        recorded.state = read_state(device, recorded.settings);
        trace_line("display: " + device + " " +
                   (recorded.state.mode ? win32::mode_text(*recorded.state.mode)
                                        : std::string("(mode unknown)")) +
                   (recorded.state.gamma ? ", gamma ramp" : ", no gamma ramp") + " recorded");
        g_record.push_back(std::move(recorded));
    }
    if (g_record.empty()) {
        trace_line("display: no display device to record");
    }
}

void put_back_display() {
    if (g_record.empty()) {
        return;
    }
    std::vector<win32::DisplayState> recorded;
    std::vector<win32::DisplayState> now;
    for (const RecordedDevice& device : g_record) {
        recorded.push_back(device.state);
    }
    for (const std::string& device : attached_devices()) {
        DEVMODEA settings;
        now.push_back(read_state(device, settings));
    }
    const win32::SetBackPlan plan = win32::plan_set_back(recorded, now);
    for (const std::string& line : plan.left_alone) {
        trace_line(line);
    }
    if (plan.devices.empty() && plan.left_alone.empty()) {
        trace_line("display: as recorded, nothing put back");
    }
    put_back_modes(plan);
    put_back_gamma(plan);
}

} // namespace platform
