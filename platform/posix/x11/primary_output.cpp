#include "primary_output.h"

#include "randr_loader.h"

#include <memory>
#include <optional>

namespace platform::posix::x11 {
namespace {

// Where `output` shows on the screen; nothing when it is off, or gone since the resources
// were read.
std::optional<ScreenArea> lit_area(const RandrFunctions& randr, Display* display,
                                   XRRScreenResources* resources, RROutput output) {
    XRROutputInfo* info = randr.get_output_info(display, resources, output);
    if (info == nullptr) {
        return std::nullopt;
    }
    const RRCrtc crtc = info->crtc;
    randr.free_output_info(info);
    if (crtc == None) {
        return std::nullopt;
    }
    XRRCrtcInfo* crtc_info = randr.get_crtc_info(display, resources, crtc);
    if (crtc_info == nullptr) {
        return std::nullopt;
    }
    std::optional<ScreenArea> area;
    if (crtc_info->mode != None && crtc_info->width > 0 && crtc_info->height > 0) {
        area = ScreenArea{crtc_info->x, crtc_info->y, crtc_info->width, crtc_info->height};
    }
    randr.free_crtc_info(crtc_info);
    return area;
}

} // namespace

ScreenArea primary_output_area(const Connection& c) {
    const RandrFunctions* randr = x11::randr();
    Display* display = c.display();
    if (randr == nullptr || c.lost() || !has_randr_1_3(*randr, display)) {
        return whole_screen(c);
    }
    const Window root = RootWindow(display, DefaultScreen(display));
    const ScreenResources resources(randr->get_screen_resources_current(display, root),
                                    ResourcesFree{randr});
    if (!resources || c.lost()) {
        return whole_screen(c);
    }
    const RROutput primary = randr->get_output_primary(display, root);
    if (primary != None) {
        if (const auto area = lit_area(*randr, display, resources.get(), primary)) {
            return *area;
        }
    }
    for (int i = 0; i < resources->noutput; ++i) {
        if (const auto area = lit_area(*randr, display, resources.get(), resources->outputs[i])) {
            return *area;
        }
    }
    return whole_screen(c);
}

} // namespace platform::posix::x11
