#include "display_plan.h"

namespace platform::win32 {

namespace {

const DisplayState* find_device(const std::vector<DisplayState>& states,
                                const std::string& device) {
    for (const DisplayState& state : states) {
        if (state.device == device) {
            return &state;
        }
    }
    return nullptr;
}

std::string area_size(const DesktopArea& area) {
    return std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top);
}

} // namespace

SetBackPlan plan_set_back(const std::vector<DisplayState>& recorded,
                          const std::vector<DisplayState>& now) {
    SetBackPlan plan;
    for (const DisplayState& before : recorded) {
        const DisplayState* after = find_device(now, before.device);
        if (after == nullptr) {
            plan.left_alone.push_back("display: " + before.device + " went away: not put back");
            continue;
        }
        DeviceSetBack set_back{before.device, {}, {}, {}};
        if (before.mode && !after->mode) {
            plan.left_alone.push_back("display: " + before.device +
                                      ": its mode can't be read now: left as it is");
        } else if (before.mode && *before.mode != *after->mode) {
            set_back.mode = before.mode;
            set_back.now_size = mode_size(*after->mode);
        } else if (before.mode && before.area && after->area && *before.area != *after->area) {
            set_back.mode = before.mode;
            set_back.now_size = area_size(*after->area);
        }
        if (before.gamma && !after->gamma) {
            plan.left_alone.push_back("display: " + before.device +
                                      ": its gamma ramp can't be read now: left as it is");
        } else if (before.gamma && *before.gamma != *after->gamma) {
            set_back.gamma = before.gamma;
        }
        if (set_back.mode || set_back.gamma) {
            plan.devices.push_back(std::move(set_back));
        }
    }
    return plan;
}

std::string mode_size(const ScreenMode& mode) {
    return std::to_string(mode.width) + "x" + std::to_string(mode.height);
}

std::string mode_text(const ScreenMode& mode) {
    return mode_size(mode) + ", " + std::to_string(mode.depth) + " bits, " +
           std::to_string(mode.frequency) + " Hz at " + std::to_string(mode.x) + "," +
           std::to_string(mode.y);
}

} // namespace platform::win32
