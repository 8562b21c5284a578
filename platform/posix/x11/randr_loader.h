// libXrandr, loaded at run time as libX11 is: the launcher starts where it is missing, and
// then records no display and takes the whole screen for the backdrop. The RandR header
// gives the types only; every call goes through the function table below.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <memory>

namespace platform::posix::x11 {

// The RandR functions the display record, its put-back and the backdrop's place call:
// X(field, XRRName). The one list gives
// both the table's fields and their look-up.
#define RRZ_RANDR_FUNCTIONS(X)                                                                     \
    X(query_extension, XRRQueryExtension)                                                          \
    X(query_version, XRRQueryVersion)                                                              \
    X(get_screen_resources_current, XRRGetScreenResourcesCurrent)                                  \
    X(free_screen_resources, XRRFreeScreenResources)                                               \
    X(get_crtc_info, XRRGetCrtcInfo)                                                               \
    X(free_crtc_info, XRRFreeCrtcInfo)                                                             \
    X(get_output_info, XRRGetOutputInfo)                                                           \
    X(get_output_primary, XRRGetOutputPrimary)                                                     \
    X(free_output_info, XRRFreeOutputInfo)                                                         \
    X(get_crtc_gamma, XRRGetCrtcGamma)                                                             \
    X(alloc_gamma, XRRAllocGamma)                                                                  \
    X(free_gamma, XRRFreeGamma)                                                                    \
    X(set_crtc_gamma, XRRSetCrtcGamma)                                                             \
    X(set_crtc_config, XRRSetCrtcConfig)                                                           \
    X(set_screen_size, XRRSetScreenSize)

struct RandrFunctions {
#define RRZ_RANDR_FIELD(field, name) decltype(&::name) field;
    RRZ_RANDR_FUNCTIONS(RRZ_RANDR_FIELD)
#undef RRZ_RANDR_FIELD
};

// The process's libXrandr, "libXrandr.so.2", loaded at the first call and kept for the
// process's life; null when it can't be loaded or lacks a function of the table.
const RandrFunctions* randr();

struct ResourcesFree {
    const RandrFunctions* randr;
    void operator()(XRRScreenResources* resources) const {
        randr->free_screen_resources(resources);
    }
};
using ScreenResources = std::unique_ptr<XRRScreenResources, ResourcesFree>;

// Whether the server speaks RandR 1.3 or later: the primary output and the current resources,
// which the display record and the backdrop's place read, came with it.
bool has_randr_1_3(const RandrFunctions& randr, Display* display);

} // namespace platform::posix::x11
