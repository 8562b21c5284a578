// Prints the state of the X server's screen saver, as the MIT-SCREEN-SAVER extension reports
// it: "on" (the screen is saved), "off" (not now), "disabled" (no time-out set). Exit status 1
// without a display or the extension.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    int event_base = 0;
    int error_base = 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr || !XScreenSaverQueryExtension(display, &event_base, &error_base) ||
        !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        return 1;
    }
    std::puts(info->state == ScreenSaverOn    ? "on"
              : info->state == ScreenSaverOff ? "off"
                                              : "disabled");
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
