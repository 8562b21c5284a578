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

// The mode an area shows, its depth and rate taken as recorded, since an area has none.
ScreenMode area_mode(const DesktopArea& area, const ScreenMode& recorded) {
    return {static_cast<unsigned long>(area.right - area.left),
            static_cast<unsigned long>(area.bottom - area.top),
            recorded.depth,
            recorded.frequency,
            area.left,
            area.top};
}

// "1024x768", followed by the place, depth and rate where they differ from `other`.
std::string text_beside(const ScreenMode& mode, const ScreenMode& other) {
    std::string text = mode_size(mode);
    if (mode.x != other.x || mode.y != other.y) {
        text += " at " + std::to_string(mode.x) + "," + std::to_string(mode.y);
    }
    if (mode.depth != other.depth) {
        text += ", " + std::to_string(mode.depth) + " bits";
    }
    if (mode.frequency != other.frequency) {
        text += ", " + std::to_string(mode.frequency) + " Hz";
    }
    return text;
}

void set_back_mode(DeviceSetBack& set_back, const ScreenMode& recorded, const ScreenMode& now) {
    set_back.mode = recorded;
    set_back.now_text = text_beside(now, recorded);
    set_back.mode_text = text_beside(recorded, now);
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
        DeviceSetBack set_back{before.device, {}, {}, {}, {}};
        if (before.mode && !after->mode) {
            plan.left_alone.push_back("display: " + before.device +
                                      ": its mode can't be read now: left as it is");
        } else if (before.mode && *before.mode != *after->mode) {
            set_back_mode(set_back, *before.mode, *after->mode);
        } else if (before.mode && before.area && after->area && *before.area != *after->area) {
            set_back_mode(set_back, *before.mode, area_mode(*after->area, *before.mode));
        } else if (before.mode) {
            plan.modes_as_recorded.push_back(before.device);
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

std::optional<std::size_t> nearest_of_size(const ScreenMode& recorded,
                                           const std::vector<ScreenMode>& offered) {
    std::optional<std::size_t> nearest;
    // Lower is nearer: a depth other than the recorded one counts more than any rate.
    const auto distance = [&recorded](const ScreenMode& mode) {
        const unsigned long long rate = mode.frequency > recorded.frequency
                                            ? mode.frequency - recorded.frequency
                                            : recorded.frequency - mode.frequency;
        return (mode.depth == recorded.depth ? 0ULL : 1ULL << 40) + rate;
    };
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const ScreenMode& mode = offered[i];
        // The recorded mode itself was refused, though a list read earlier may still hold it.
        if (mode.width != recorded.width || mode.height != recorded.height ||
            (mode.depth == recorded.depth && mode.frequency == recorded.frequency)) {
            continue;
        }
        if (!nearest || distance(mode) < distance(offered[*nearest])) {
            nearest = i;
        }
    }
    return nearest;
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
