// The Linux window services on a real X server (a private Xvfb), inspected through a
// connection of the test's own.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "platform.h"
#include "window/backdrop_window.h"
#include "x11_queries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#include "window/icon/icon_pixels.inc"

using namespace inspect;
using X11Platform = X11Test;

TEST_F(X11Platform, BackdropIsABlackUndecoratedNormalWindowOverTheWholeScreen) {
    ASSERT_EQ(create_backdrop_window(nullptr, 10), 1);
    const Window window = id_of(backdrop_window());
    ASSERT_NE(window, 0u);

    const XWindowAttributes a = attributes_of(window);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, screen_w());
    EXPECT_EQ(a.height, screen_h());
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(a.all_event_masks, 0) << "no client may select events on the backdrop";
    EXPECT_EQ(parent_of(window), DefaultRootWindow(g_x));

    EXPECT_EQ(text_property(window, XA_WM_NAME), "Rerazoz Version 0.9");
    EXPECT_EQ(class_hint(window),
              (std::vector<std::string>{"Rerazoz Version 0.9", "Rerazoz Version 0.9"}));
    EXPECT_EQ(longs(window, "_NET_WM_PID"), std::vector<long>{::getpid()});
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(text_property(window, XA_WM_CLIENT_MACHINE), host);
    // Only the close request: no ping (a window manager could call the launcher hung) and
    // no focus protocol.
    EXPECT_EQ(longs(window, "WM_PROTOCOLS"), std::vector<long>{long(atom("WM_DELETE_WINDOW"))});
    EXPECT_EQ(longs(window, "_MOTIF_WM_HINTS"), (std::vector<long>{2, 0, 0, 0, 0}));
    EXPECT_TRUE(longs(window, "_NET_WM_STATE").empty()) << "neither above others nor full-screen";

    // Xlib hands each 32-bit item out sign-extended in a long.
    std::vector<std::uint32_t> icon;
    for (const long item : longs(window, "_NET_WM_ICON")) {
        icon.push_back(static_cast<std::uint32_t>(item));
    }
    std::vector<std::uint32_t> expected_icon{ICON_WIDTH, ICON_HEIGHT};
    expected_icon.insert(expected_icon.end(), std::begin(ICON_ARGB), std::end(ICON_ARGB));
    EXPECT_EQ(icon, expected_icon);

    EXPECT_EQ(non_black_pixels(0, 0, screen_w(), screen_h()), 0);
}

TEST_F(X11Platform, ScreenSizeIsTheDisplays) {
    EXPECT_EQ(platform::screen_width(), screen_w());
    EXPECT_EQ(platform::screen_height(), screen_h());
}

TEST_F(X11Platform, ClassRegistrationRefusesDuplicatesAndBadNames) {
    platform::WindowClass window_class{};
    window_class.class_name = "Registration Test";
    const unsigned short atom_value = platform::register_window_class(window_class);
    EXPECT_GE(atom_value, 0xC000);

    const std::string longest(255, 'n');
    const std::string too_long(256, 'n');
    struct Case {
        const char* label;
        const char* name;
        bool registers;
    };
    const Case cases[] = {
        {"again", "Registration Test", false},
        {"again in another case", "REGISTRATION test", false},
        {"null", nullptr, false},
        {"an atom", reinterpret_cast<const char*>(std::uintptr_t{atom_value}), false},
        {"256 bytes", too_long.c_str(), false},
        {"255 bytes", longest.c_str(), true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        window_class.class_name = c.name;
        EXPECT_EQ(platform::register_window_class(window_class) != 0, c.registers);
    }
}

TEST_F(X11Platform, CreationGivesADefinedAnswerForEveryArgument) {
    platform::WindowClass window_class{};
    window_class.class_name = "Creation Test";
    window_class.background = platform::get_black_brush();
    const unsigned short class_atom = platform::register_window_class(window_class);
    ASSERT_NE(class_atom, 0);
    const char* by_atom = reinterpret_cast<const char*>(std::uintptr_t{class_atom});
    constexpr unsigned long POPUP = 0x80000000UL;
    constexpr unsigned long OVERLAPPED_WINDOW = 0x00CF0000UL;
    void* const stranger = reinterpret_cast<void*>(0x1234);

    struct Case {
        const char* label;
        const char* class_name;
        const char* title;
        unsigned long style;
        int x, y, width, height;
        void* parent;
        bool created;
        int expected_x, expected_y, expected_width, expected_height;
        const char* expected_title;
    };
    const Case cases[] = {
        {"as given", "Creation Test", "t", POPUP, 10, 20, 300, 200, nullptr, true, 10, 20, 300, 200,
         "t"},
        {"class in another case", "creation TEST", "t", POPUP, 0, 0, 5, 5, nullptr, true, 0, 0, 5,
         5, "t"},
        {"class by atom", by_atom, "t", POPUP, 0, 0, 5, 5, nullptr, true, 0, 0, 5, 5, "t"},
        {"null title", "Creation Test", nullptr, POPUP, 0, 0, 5, 5, nullptr, true, 0, 0, 5, 5, ""},
        {"sizes of zero and below", "Creation Test", "t", POPUP, 0, 0, 0, -5, nullptr, true, 0, 0,
         1, 1, "t"},
        {"beyond X's range", "Creation Test", "t", OVERLAPPED_WINDOW, -100000, 100000, 100000,
         70000, nullptr, true, -32768, 32767, 32767, 32767, "t"},
        {"unknown class", "No Such Class", "t", POPUP, 0, 0, 5, 5, nullptr, false, 0, 0, 0, 0, ""},
        {"null class", nullptr, "t", POPUP, 0, 0, 5, 5, nullptr, false, 0, 0, 0, 0, ""},
        {"unknown parent", "Creation Test", "t", POPUP, 0, 0, 5, 5, stranger, false, 0, 0, 0, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const platform::WindowCreation creation{0,        c.class_name, c.title, c.style,
                                                c.x,      c.y,          c.width, c.height,
                                                c.parent, nullptr,      nullptr, nullptr};
        const platform::WindowHandle handle = platform::create_window(creation);
        ASSERT_EQ(handle != nullptr, c.created);
        if (handle == nullptr) {
            continue;
        }
        const XWindowAttributes a = attributes_of(id_of(handle));
        EXPECT_EQ(a.x, c.expected_x);
        EXPECT_EQ(a.y, c.expected_y);
        EXPECT_EQ(a.width, c.expected_width);
        EXPECT_EQ(a.height, c.expected_height);
        EXPECT_EQ(text_property(id_of(handle), XA_WM_NAME), c.expected_title);
        // Only a window with a caption keeps the window manager's decorations.
        EXPECT_EQ(longs(id_of(handle), "_MOTIF_WM_HINTS").empty(), c.style == OVERLAPPED_WINDOW);
        EXPECT_TRUE(longs(id_of(handle), "_NET_WM_ICON").empty()) << "the class has no icon";
    }

    const platform::WindowCreation top{0,  "Creation Test", "top",   POPUP,   0,      0, 50,
                                       50, nullptr,         nullptr, nullptr, nullptr};
    const platform::WindowHandle owner = platform::create_window(top);
    platform::WindowCreation inner = top;
    inner.parent = owner;
    const platform::WindowHandle child = platform::create_window(inner);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(parent_of(id_of(child)), id_of(owner));
}

TEST_F(X11Platform, ShowAndUpdateAnswerForKnownWindowsOnly) {
    platform::WindowClass window_class{};
    window_class.class_name = "Show Test";
    ASSERT_NE(platform::register_window_class(window_class), 0);
    const platform::WindowCreation creation{0,  "Show Test", "show",  0x80000000UL, 0,      0, 40,
                                            40, nullptr,     nullptr, nullptr,      nullptr};
    const platform::WindowHandle window = platform::create_window(creation);
    ASSERT_NE(window, nullptr);
    void* const stranger = reinterpret_cast<void*>(0x1234);

    EXPECT_FALSE(platform::show_window(nullptr, 10));
    EXPECT_FALSE(platform::show_window(stranger, 10));
    EXPECT_FALSE(platform::update_window(nullptr));
    EXPECT_FALSE(platform::update_window(stranger));

    // ShowWindow answers whether the window was visible before.
    EXPECT_FALSE(platform::show_window(window, 10));
    EXPECT_TRUE(platform::update_window(window));
    EXPECT_EQ(attributes_of(id_of(window)).map_state, IsViewable);
    EXPECT_TRUE(platform::show_window(window, 5));
    EXPECT_TRUE(platform::show_window(window, 0)); // SW_HIDE
    EXPECT_TRUE(platform::update_window(window));
    EXPECT_EQ(attributes_of(id_of(window)).map_state, IsUnmapped);
    EXPECT_FALSE(platform::show_window(window, 0));
}

TEST_F(X11Platform, StockObjectsAndTheOneIcon) {
    const platform::IconHandle icon = platform::load_icon(nullptr, "AppIcon");
    ASSERT_NE(icon, nullptr);
    for (const char* same : {"APPICON", "appicon"}) {
        EXPECT_EQ(platform::load_icon(nullptr, same), icon) << same;
    }
    for (const char* other : {"AppIcon2", "", static_cast<const char*>(nullptr),
                              reinterpret_cast<const char*>(std::uintptr_t{1})}) {
        EXPECT_EQ(platform::load_icon(nullptr, other), nullptr);
    }
    EXPECT_NE(platform::load_arrow_cursor(), nullptr);
    EXPECT_NE(platform::get_black_brush(), nullptr);
    EXPECT_NE(platform::load_arrow_cursor(), platform::get_black_brush());
    EXPECT_EQ(platform::default_window_proc(nullptr, 0x0010, 0, 0), 0);
}

} // namespace
