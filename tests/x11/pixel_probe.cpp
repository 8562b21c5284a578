// A frame sampler for one point of the X screen: what a player would see there, read about
// once a millisecond with XGetImage on the root window (which gives the screen's contents,
// every window on it included).
//   pixel_probe X Y SECONDS [READY_FILE [STOP_FILE]]
// Prints one line at each change of what the point shows, and one when the probe ends:
//   MILLISECONDS RRGGBB   the point shows that colour from then on
//   MILLISECONDS off      the point lies outside the screen (a smaller mode is set)
//   MILLISECONDS end SAMPLES
// Times count from the probe's start. READY_FILE is created once the first sample is read, so
// that a test starts what it measures only once the probe looks; the probe ends early once
// STOP_FILE exists. Exit status 0, 1 without a display, 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

bool g_failed = false;

// A point outside the screen makes XGetImage fail with BadMatch: that is a reading, not a fault.
int note_error(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

std::string sample(Display* display, int x, int y) {
    g_failed = false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || g_failed) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return "off";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%06lX", XGetPixel(image, 0, 0) & 0xFFFFFFUL);
    XDestroyImage(image);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: pixel_probe X Y SECONDS [READY_FILE [STOP_FILE]]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pixel_probe: can't open the display\n");
        return 1;
    }
    XSetErrorHandler(note_error);
    const auto start = std::chrono::steady_clock::now();
    const auto since_start = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    std::string shown;
    long samples = 0;
    const auto stopped = [&] {
        struct stat info {};
        return argc == 6 && ::stat(argv[5], &info) == 0;
    };
    while (since_start() < seconds * 1000 && !stopped()) {
        const std::string now = sample(display, x, y);
        if (samples++ == 0 && argc >= 5) {
            std::fclose(std::fopen(argv[4], "w"));
        }
        if (now != shown) {
            std::printf("%.1f %s\n", since_start(), now.c_str());
            std::fflush(stdout);
            shown = now;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("%.1f end %ld\n", since_start(), samples);
    XCloseDisplay(display);
    return 0;
}
