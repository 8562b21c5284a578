// The X11 tests' own view of the display: a connection of their own and the few queries
// they make through it.
#pragma once

// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "platform.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace inspect {

// The test's connection, opened by the fixture below.
extern Display* g_x;

Window id_of(platform::WindowHandle window);
Atom atom(const char* name);
// A property of format 32 as the longs Xlib hands out; empty when it is not set.
std::vector<long> longs(Window window, const char* property);
std::string text_property(Window window, Atom property);
std::vector<std::string> class_hint(Window window);
XWindowAttributes attributes_of(Window window);
Window parent_of(Window window);
// The mapped top-level window titled `title`, waited for up to five seconds; 0 if none.
Window wait_for_window(const std::string& title);
// How many pixels of the screen area differ from black.
long non_black_pixels(int x, int y, int width, int height);

// Opens the connection once for the whole run; fails the suite without a display.
class X11Test : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static int screen_w() { return DisplayWidth(g_x, DefaultScreen(g_x)); }
    static int screen_h() { return DisplayHeight(g_x, DefaultScreen(g_x)); }
};

} // namespace inspect
