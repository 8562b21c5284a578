// The display service on Windows: every display device attached to the desktop, its mode and
// its gamma ramp, read before the session and set back after it where they differ.
#include "display.h"
#include "display_plan.h"
#include "owned_handle.h"
#include "platform.h"

#include <windows.h>

#include <cstring>
#include <string>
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

// Writes a device's recorded mode as its pending one; all are applied together afterwards,
// the form Windows documents for several displays at once, which also keeps the desktop from
// passing through a layout in which two displays overlap.
LONG stage_mode(const std::string& device, DEVMODEA settings) {
    LONG result = ChangeDisplaySettingsExA(device.c_str(), &settings, nullptr,
                                           CDS_UPDATEREGISTRY | CDS_NORESET, nullptr);
    if (result == DISP_CHANGE_BADMODE) {
        // The recorded depth or refresh rate is no longer offered: the size and place still
        // give the player the desktop's layout back.
        settings.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
        result = ChangeDisplaySettingsExA(device.c_str(), &settings, nullptr,
                                          CDS_UPDATEREGISTRY | CDS_NORESET, nullptr);
    }
    return result;
}

const RecordedDevice* recorded_device(const std::string& device) {
    for (const RecordedDevice& recorded : g_record) {
        if (recorded.state.device == device) {
            return &recorded;
        }
    }
    return nullptr;
}

void put_back_modes(const win32::SetBackPlan& plan) {
    std::vector<const win32::DeviceSetBack*> staged;
    for (const win32::DeviceSetBack& set_back : plan.devices) {
        if (!set_back.mode) {
            continue;
        }
        const LONG result = stage_mode(set_back.device, recorded_device(set_back.device)->settings);
        if (result == DISP_CHANGE_SUCCESSFUL) {
            staged.push_back(&set_back);
        } else {
            trace_line("display: " + set_back.device + " " + set_back.now_text +
                       " can't be put back to " + set_back.mode_text + " (error " +
                       std::to_string(result) + ")");
        }
    }
    if (staged.empty()) {
        return;
    }
    // Applying the pending modes sets every display to its saved settings, which for a display
    // left as it was may be older than its mode now (a mode set without saving it).
    for (const std::string& device : plan.modes_as_recorded) {
        const LONG result = stage_mode(device, recorded_device(device)->settings);
        if (result != DISP_CHANGE_SUCCESSFUL) {
            trace_line("display: " + device + " can't be kept as it is (error " +
                       std::to_string(result) + ")");
        }
    }
    const LONG result = ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
    for (const win32::DeviceSetBack* set_back : staged) {
        const std::string change = "display: " + set_back->device + " " + set_back->now_text;
        trace_line(result == DISP_CHANGE_SUCCESSFUL
                       ? change + " put back to " + set_back->mode_text
                       : change + " can't be put back to " + set_back->mode_text + " (error " +
                             std::to_string(result) + ")");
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
