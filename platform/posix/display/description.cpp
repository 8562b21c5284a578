#include "description.h"

#include <algorithm>
#include <cstdio>

namespace platform::posix::display {
namespace {

std::string output_name(ResourceId id, const Configuration& first, const Configuration& second) {
    for (const Configuration* configuration : {&first, &second}) {
        const auto& outputs = configuration->outputs;
        const auto found = std::find_if(outputs.begin(), outputs.end(),
                                        [id](const Output& output) { return output.id == id; });
        if (found != outputs.end() && !found->name.empty()) {
            return found->name;
        }
    }
    return {};
}

std::string hex(ResourceId id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// RandR's rotation bits: 1, 2, 4, 8 for 0, 90, 180, 270 degrees (as xrandr names them),
// 16 and 32 for the reflections.
std::string rotation_text(unsigned short rotation) {
    std::string text;
    switch (rotation & 0x0f) {
    case 2:
        text = " left";
        break;
    case 4:
        text = " inverted";
        break;
    case 8:
        text = " right";
        break;
    default:
        break;
    }
    if ((rotation & 0x10) != 0) {
        text += " reflect-x";
    }
    if ((rotation & 0x20) != 0) {
        text += " reflect-y";
    }
    return text;
}

} // namespace

std::string crtc_name(const Crtc& crtc, const Configuration& first, const Configuration& second) {
    std::string names;
    for (ResourceId output : crtc.outputs) {
        const std::string name = output_name(output, first, second);
        if (name.empty()) {
            continue;
        }
        names += (names.empty() ? "" : ",") + name;
    }
    return names.empty() ? "CRTC " + hex(crtc.id) : names;
}

std::string crtc_state(const Crtc& crtc, bool with_position) {
    if (!crtc.on()) {
        return "off";
    }
    std::string text = std::to_string(crtc.width) + "x" + std::to_string(crtc.height);
    if (with_position) {
        text += (crtc.x < 0 ? "" : "+") + std::to_string(crtc.x) + (crtc.y < 0 ? "" : "+") +
                std::to_string(crtc.y);
    }
    return text + rotation_text(crtc.rotation);
}

std::string screen_size(const Screen& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

} // namespace platform::posix::display
