// Window services on X11, through the run-time loaded Xlib, for what the backdrop asks of
// them: one class registered by name, one top-level WS_POPUP window over the primary monitor,
// shown with SW_SHOWDEFAULT and updated. Any other use fails as the Windows call fails, with
// one line on standard error that names it, so that a new caller learns at once what is
// missing instead of getting a window that only looks right.
//
// The window is a top-level X window with the class's icon (_NET_WM_ICON), cursor and
// background, titled with the window name and classed (WM_CLASS) with the class name, without
// decorations, and kept below the children's windows (see create_window). It selects no
// events: the launcher reads none, and no message ever reaches a window procedure. Where no
// display can be opened, the class still registers but no window can be created.
#include "ascii_case.h"
#include "backdrop_aside.h"
#include "platform.h"
#include "primary_output.h"
#include "window_properties.h"
#include "xlib_loader.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform::posix;

// The launcher's icon, the one resource of the backdrop's class: its pixels come from the same
// place as the Windows build's resource script, found through the include path as windres
// finds the .ico.
#include "icon_pixels.inc"

struct IconImage {
    int width;
    int height;
    const std::uint32_t* argb;
};
const IconImage APP_ICON{ICON_WIDTH, ICON_HEIGHT, ICON_ARGB};
constexpr const char* APP_ICON_NAME = "APPICON";

// The stock objects are markers: what they stand for is set when the window is created.
struct StockObject {
    const char* name;
};
const StockObject ARROW_CURSOR{"arrow cursor"};
const StockObject BLACK_BRUSH{"black brush"};

// Windows' first class atom; a value below 0x10000 in a name's place is an integer
// resource or atom.
constexpr unsigned short CLASS_ATOM = 0xC000;
constexpr std::uintptr_t FIRST_NAME_ADDRESS = 0x10000;
constexpr unsigned long WS_POPUP_STYLE = 0x80000000UL;
constexpr int SW_SHOWDEFAULT_COMMAND = 10;

struct RegisteredClass {
    std::string name;
    const IconImage* icon;
    bool arrow_cursor;
    bool black_background;
};

std::optional<RegisteredClass> g_class;
Window g_window = 0;
bool g_shown = false;
// The primary monitor as the last screen_width or screen_height call measured it: the
// window goes where the size it is given was read, as Windows' primary monitor is at 0,0.
std::optional<x11::ScreenArea> g_measured;

bool is_name(const char* text) {
    return reinterpret_cast<std::uintptr_t>(text) >= FIRST_NAME_ADDRESS;
}

// One line on standard error, whether or not a trace was asked for: this is a fault of the
// caller, not a step of the launcher.
void unsupported(const char* use) {
    const std::string line = "rerazoz: X11 window services: " + std::string(use) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The display for the process's window: opened at the first need and kept to the end, so
// the window lasts as long as the launcher. When it can't be opened, it is not tried again,
// so that the screen size and window creation agree.
x11::Connection* window_connection() {
    x11::Connection* connection = x11::process_connection();
    return connection && !connection->lost() ? connection : nullptr;
}

bool is_the_window(platform::WindowHandle handle) {
    return g_window != 0 &&
           static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle)) == g_window;
}

// The first use in a class record or a window creation that these services don't give, or
// null.
const char* unsupported_in(const platform::WindowClass& window_class) {
    if (!is_name(window_class.class_name)) {
        return "integer class names are not supported";
    }
    if (window_class.menu_name != nullptr) {
        return "menus are not supported";
    }
    if (window_class.class_extra != 0 || window_class.window_extra != 0) {
        return "extra class or window bytes are not supported";
    }
    return nullptr;
}

const char* unsupported_in(const platform::WindowCreation& creation) {
    if (!is_name(creation.class_name)) {
        return "integer class names are not supported";
    }
    if (creation.parent != nullptr) {
        return "parent windows are not supported";
    }
    if (creation.menu != nullptr) {
        return "menus are not supported";
    }
    if (creation.creation_param != nullptr) {
        return "creation parameters are not supported (no message reaches a window procedure)";
    }
    if (creation.ex_style != 0) {
        return "extended window styles are not supported";
    }
    if (creation.style != WS_POPUP_STYLE) {
        return "window styles other than WS_POPUP are not supported";
    }
    return nullptr;
}

void set_icon(const x11::Connection& c, Window window, const IconImage& icon) {
    std::vector<long> data{icon.width, icon.height};
    data.insert(data.end(), icon.argb, icon.argb + icon.width * icon.height);
    x11::set_longs(c, window, "_NET_WM_ICON", XA_CARDINAL, data);
}

// The bare window over `area`, no events selected; a window manager stacks it as its
// properties ask.
Window create_x_window(const x11::Connection& c, const RegisteredClass& window_class,
                       const x11::ScreenArea& area) {
    const auto& x = c.xlib();
    Display* display = c.display();
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWOverrideRedirect | CWEventMask;
    attributes.override_redirect = False;
    attributes.event_mask = NoEventMask;
    if (window_class.black_background) {
        // The server paints the window itself, so it needs no client help to look right.
        attributes.background_pixel = BlackPixel(display, screen);
        mask |= CWBackPixel;
    }
    if (window_class.arrow_cursor) {
        attributes.cursor = x.create_font_cursor(display, XC_left_ptr);
        mask |= CWCursor;
    }
    const Window window = x.create_window(display, RootWindow(display, screen), area.x, area.y,
                                          area.width, area.height, 0, CopyFromParent, InputOutput,
                                          CopyFromParent, mask, &attributes);
    if (mask & CWCursor) {
        // The server keeps the cursor for as long as the window uses it.
        x.free_cursor(display, attributes.cursor);
    }
    return window;
}

} // namespace

namespace platform::posix::x11 {

Window backdrop_window() {
    return g_window;
}

} // namespace platform::posix::x11

namespace platform {

IconHandle load_icon(InstanceHandle, const char* name) {
    if (!is_name(name)) {
        unsupported("integer resource names are not supported");
        return nullptr;
    }
    // The launcher's one icon stands for the module's resources, whatever the instance.
    return equal_ignoring_ascii_case(name, APP_ICON_NAME) ? const_cast<IconImage*>(&APP_ICON)
                                                          : nullptr;
}

CursorHandle load_arrow_cursor() {
    return const_cast<StockObject*>(&ARROW_CURSOR);
}

BrushHandle get_black_brush() {
    return const_cast<StockObject*>(&BLACK_BRUSH);
}

unsigned short register_window_class(const WindowClass& window_class) {
    if (const char* use = unsupported_in(window_class)) {
        unsupported(use);
        return 0;
    }
    const char* name = window_class.class_name;
    if (g_class) {
        // The same name again fails on Windows as well, quietly; another one can't be had.
        if (!equal_ignoring_ascii_case(g_class->name, name)) {
            unsupported("more than one window class is not supported");
        }
        return 0;
    }
    const auto* icon =
        window_class.icon == &APP_ICON ? &APP_ICON : static_cast<const IconImage*>(nullptr);
    g_class = RegisteredClass{name, icon, window_class.cursor == &ARROW_CURSOR,
                              window_class.background == &BLACK_BRUSH};
    return CLASS_ATOM;
}

// GetSystemMetrics measures the primary monitor, not the desktop across all of them.
int screen_width() {
    const x11::Connection* c = window_connection();
    if (c == nullptr) {
        return 0;
    }
    g_measured = x11::primary_output_area(*c);
    return static_cast<int>(g_measured->width);
}

int screen_height() {
    const x11::Connection* c = window_connection();
    if (c == nullptr) {
        return 0;
    }
    g_measured = x11::primary_output_area(*c);
    return static_cast<int>(g_measured->height);
}

WindowHandle create_window(const WindowCreation& creation) {
    if (const char* use = unsupported_in(creation)) {
        unsupported(use);
        return nullptr;
    }
    x11::Connection* c = window_connection();
    if (!g_class || !equal_ignoring_ascii_case(g_class->name, creation.class_name) ||
        c == nullptr) {
        return nullptr;
    }
    const x11::ScreenArea area = g_measured ? *g_measured : x11::primary_output_area(*c);
    if (creation.x != 0 || creation.y != 0 || creation.width != static_cast<int>(area.width) ||
        creation.height != static_cast<int>(area.height)) {
        unsupported("windows other than one at 0,0 with the screen's size are not supported");
        return nullptr;
    }
    if (g_window != 0) {
        unsupported("more than one window is not supported");
        return nullptr;
    }
    const auto& x = c->xlib();
    const unsigned long errors_before = x11::error_count();
    // The size asked for is the primary output's; the X window may reach further, beyond the
    // screen's edge, where no one sees it until a child's smaller mode goes back to a larger one.
    const x11::ScreenArea covered = x11::area_that_stays_covered(*c, area);
    const Window window = create_x_window(*c, *g_class, covered);
    const XRectangle place{static_cast<short>(covered.x), static_cast<short>(covered.y),
                           static_cast<unsigned short>(covered.width),
                           static_cast<unsigned short>(covered.height)};
    const char* title = is_name(creation.window_name) ? creation.window_name : "";
    // Under a window manager the backdrop stays below every other window and never takes
    // the focus, so a child's window stands in front of it, gets the input and keeps both
    // when the player clicks the black: the backdrop is neither raised nor focused by that.
    // Full-screen, it has the whole screen where a window manager would keep a plain window
    // inside its work area; the panels themselves stay in front, as the taskbar on Windows.
    x11::set_window_properties(*c, window,
                               {.title = title,
                                .instance_name = g_class->name,
                                .class_name = g_class->name,
                                .area = place,
                                .fixed_size = false,
                                .window_type = nullptr,
                                .undecorated = true,
                                .takes_focus = false,
                                .states = {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_BELOW"}});
    if (g_class->icon != nullptr) {
        set_icon(*c, window, *g_class->icon);
    }
    // X reports a failed request later, as an error; waiting for it here gives the
    // caller the null window that CreateWindowExA would return.
    x.sync(c->display(), False);
    if (x11::error_count() != errors_before || c->lost()) {
        x.destroy_window(c->display(), window);
        return nullptr;
    }
    g_window = window;
    return reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(window));
}

bool show_window(WindowHandle window, int show_command) {
    if (show_command != SW_SHOWDEFAULT_COMMAND) {
        unsupported("show commands other than SW_SHOWDEFAULT are not supported");
        return false;
    }
    const x11::Connection* c = window_connection();
    if (!is_the_window(window) || c == nullptr) {
        return false;
    }
    c->xlib().map_window(c->display(), g_window);
    x11::ask_for_full_screen(*c, g_window);
    // ShowWindow answers whether the window was visible before.
    return std::exchange(g_shown, true);
}

bool update_window(WindowHandle window) {
    const x11::Connection* c = window_connection();
    if (!is_the_window(window) || c == nullptr) {
        return false;
    }
    // Once the server has handled every request, it has painted the background as well.
    c->xlib().sync(c->display(), False);
    return !c->lost();
}

std::intptr_t default_window_proc(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) {
    // No message ever reaches a window procedure on X11; nothing needs a default answer.
    return 0;
}

} // namespace platform
