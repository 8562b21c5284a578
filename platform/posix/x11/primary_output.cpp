/*
 * Finds the part of the X screen that counts as the primary monitor, and how far a window over it
 * may reach past the screen's edge. Both public functions run the same search: RandR's primary
 * output, then the outputs in order until one is lit, then the whole screen. The search also hands
 * back the largest mode sizes of the output it settled on, which bound how far the window may
 * grow. Nothing is kept between calls.
 */
#include "primary_output.h"

#include "randr_loader.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace platform::posix::x11 {
namespace {

struct Largest {
    unsigned width = 0;
    unsigned height = 0;
};

// The largest width and the largest height among the modes the output offers.
Largest largest_mode(const XRRScreenResources* resources, const XRROutputInfo* info) {
    // Width and height grow separately, so they can come from two modes: 1920x1080 and 1600x1200
    // give 1920x1200. The output lists mode ids alone; the sizes stand in the resources' table,
    // hence the inner loop.
    Largest largest;
    for (int i = 0; i < info->nmode; ++i) {
        for (int m = 0; m < resources->nmode; ++m) {
            if (resources->modes[m].id == info->modes[i]) {
                largest.width = std::max(largest.width, resources->modes[m].width);
                largest.height = std::max(largest.height, resources->modes[m].height);
            }
        }
    }
    return largest;
}

// Where `output` shows on the screen; nothing when it is off, or gone since the resources
// were read. `largest` gets the size of its largest modes.
std::optional<ScreenArea> lit_area(const RandrFunctions& randr, Display* display,
                                   XRRScreenResources* resources, RROutput output,
                                   Largest& largest) {
    XRROutputInfo* info = randr.get_output_info(display, resources, output);
    if (info == nullptr) {
        return std::nullopt;
    }
    // The crtc is copied and the modes are read before the info is freed, as nothing in it may be
    // used after that.
    const RRCrtc crtc = info->crtc;
    largest = largest_mode(resources, info);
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

// The primary output's area, and the size of its largest modes (none without RandR).
ScreenArea primary_output(const Connection& c, Largest& largest) {
    const RandrFunctions* randr = x11::randr();
    Display* display = c.display();
    largest = {};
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
        if (const auto area = lit_area(*randr, display, resources.get(), primary, largest)) {
            return *area;
        }
    }
    for (int i = 0; i < resources->noutput; ++i) {
        if (const auto area =
                lit_area(*randr, display, resources.get(), resources->outputs[i], largest)) {
            return *area;
        }
    }
    // Outputs that were tried but not lit may have left their sizes here; the whole screen belongs
    // to no output, so they are cleared.
    largest = {};
    return whole_screen(c);
}

} // namespace

ScreenArea primary_output_area(const Connection& c) {
    Largest largest;
    return primary_output(c, largest);
}

ScreenArea area_that_stays_covered(const Connection& c, const ScreenArea& primary) {
    Largest largest;
    const ScreenArea now = primary_output(c, largest);
    const ScreenArea screen = whole_screen(c);
    ScreenArea area = primary;
    if (now.x != primary.x || now.y != primary.y) {
        return area;
    }
    // A side grows just where it ends at the screen's edge. With a 1920x1080 mode, a 1280x720
    // output at 0,0 on a 1280x720 screen gives 1920x1080; on a screen 3200 wide it keeps its width
    // of 1280. Sizes of 0, when no output was found, leave the area as it is.
    if (primary.x + static_cast<int>(primary.width) == static_cast<int>(screen.width)) {
        area.width = std::max(area.width, largest.width);
    }
    if (primary.y + static_cast<int>(primary.height) == static_cast<int>(screen.height)) {
        area.height = std::max(area.height, largest.height);
    }
    return area;
}

} // namespace platform::posix::x11
