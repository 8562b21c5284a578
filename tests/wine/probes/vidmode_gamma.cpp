// The gamma ramp that Wine sets for a Windows program's SetDeviceGammaRamp, read from the X
// side: Wine sets the XFree86-VidMode ramp of the screen, which an Xorg driver without gamma
// of its own keeps apart from the RandR gamma of the CRTCs (so xrandr does not show it).
//
//   vidmode_gamma            prints the top entry of the red, green and blue ramps in percent
//                            of full scale ("100 100 100" for the identity ramp)
//   vidmode_gamma identity   sets the identity ramp
//
// Xlib and its extension are loaded at run time, as the launcher loads them, so that the probe
// builds without their development files. Exit status 1: no display or no extension.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Display = struct OpaqueDisplay;
using OpenDisplay = Display* (*)(const char*);
using DefaultScreen = int (*)(Display*);
using RampSize = int (*)(Display*, int, int*);
using RampCall = int (*)(Display*, int, int, unsigned short*, unsigned short*, unsigned short*);

template <typename Function> Function symbol(void* library, const char* name) {
    return library == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

int main(int argc, char** argv) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    void* vidmode = dlopen("libXxf86vm.so.1", RTLD_NOW);
    const auto open_display = symbol<OpenDisplay>(xlib, "XOpenDisplay");
    const auto default_screen = symbol<DefaultScreen>(xlib, "XDefaultScreen");
    const auto ramp_size = symbol<RampSize>(vidmode, "XF86VidModeGetGammaRampSize");
    const auto get_ramp = symbol<RampCall>(vidmode, "XF86VidModeGetGammaRamp");
    const auto set_ramp = symbol<RampCall>(vidmode, "XF86VidModeSetGammaRamp");
    if (!open_display || !default_screen || !ramp_size || !get_ramp || !set_ramp) {
        std::fprintf(stderr, "vidmode_gamma: no libX11 or libXxf86vm\n");
        return 1;
    }
    Display* display = open_display(nullptr);
    int size = 0;
    if (display == nullptr || !ramp_size(display, default_screen(display), &size) || size < 2) {
        std::fprintf(stderr, "vidmode_gamma: no display or no gamma ramp\n");
        return 1;
    }
    std::vector<unsigned short> red(size), green(size), blue(size);
    const int screen = default_screen(display);
    if (argc > 1 && std::strcmp(argv[1], "identity") == 0) {
        for (int i = 0; i < size; ++i) {
            red[i] = green[i] = blue[i] = static_cast<unsigned short>(65535L * i / (size - 1));
        }
        // Sent with the next request: the read below makes sure the server has it.
        set_ramp(display, screen, size, red.data(), green.data(), blue.data());
    }
    if (!get_ramp(display, screen, size, red.data(), green.data(), blue.data())) {
        return 1;
    }
    const auto percent = [](unsigned short top) { return (top * 100L + 32767) / 65535; };
    std::printf("%ld %ld %ld\n", percent(red[size - 1]), percent(green[size - 1]),
                percent(blue[size - 1]));
    return 0;
}
