// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "x11_queries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace inspect {

using namespace std::chrono_literals;

Display* g_x = nullptr;

Window id_of(platform::WindowHandle window) {
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
}

Atom atom(const char* name) {
    return XInternAtom(g_x, name, False);
}

std::vector<long> longs(Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(g_x, window, atom(property), 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

std::string text_property(Window window, Atom property) {
    XTextProperty text{};
    std::string value;
    if (XGetTextProperty(g_x, window, &text, property) && text.value != nullptr) {
        value.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    return value;
}

std::vector<std::string> class_hint(Window window) {
    XClassHint hint{};
    if (!XGetClassHint(g_x, window, &hint)) {
        return {};
    }
    std::vector<std::string> names{hint.res_name, hint.res_class};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

XWindowAttributes attributes_of(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(g_x, window, &attributes);
    return attributes;
}

Window parent_of(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(g_x, window, &root, &parent, &children, &count);
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

Window wait_for_window(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(g_x, DefaultRootWindow(g_x), &root, &parent, &children, &count);
        Window found = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (text_property(children[i], XA_WM_NAME) == title &&
                attributes_of(children[i]).map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (found != 0) {
            return found;
        }
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

long non_black_pixels(int x, int y, int width, int height) {
    XImage* image = XGetImage(g_x, DefaultRootWindow(g_x), x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return -1;
    }
    long count = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            count += (XGetPixel(image, column, row) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return count;
}

void X11Test::SetUpTestSuite() {
    if (g_x == nullptr) {
        g_x = XOpenDisplay(nullptr);
    }
    ASSERT_NE(g_x, nullptr) << "these tests need DISPLAY (run them under Xvfb)";
}

} // namespace inspect
