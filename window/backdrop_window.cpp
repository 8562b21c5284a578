#include "window/backdrop_window.h"

namespace {

// Window-system values, spelled as Windows defines them; the Windows platform layer
// checks at compile time that they match its headers.
constexpr unsigned CLASS_STYLE = 0x0002 | 0x0001;    // CS_HREDRAW | CS_VREDRAW
constexpr unsigned long WINDOW_STYLE = 0x80000000UL; // WS_POPUP
constexpr const char* BACKDROP_NAME = "Rerazoz Version 0.9";
constexpr const char* ICON_NAME = "AppIcon";

platform::InstanceHandle g_instance = nullptr;
platform::WindowHandle g_window = nullptr;

} // namespace

int create_backdrop_window(platform::InstanceHandle instance, int show_command) {
    g_instance = instance;

    platform::WindowClass window_class{};
    window_class.style = CLASS_STYLE;
    window_class.window_proc = backdrop_window_proc;
    window_class.class_extra = 0;
    window_class.window_extra = 0;
    window_class.instance = g_instance;
    window_class.icon = platform::load_icon(g_instance, ICON_NAME);
    window_class.cursor = platform::load_arrow_cursor();
    window_class.background = platform::get_black_brush();
    window_class.menu_name = nullptr;
    window_class.class_name = BACKDROP_NAME;
    if (platform::register_window_class(window_class) == 0) {
        return 0;
    }

    const int width = platform::screen_width();
    const int height = platform::screen_height();
    const platform::WindowCreation creation{
        0,     BACKDROP_NAME, BACKDROP_NAME, WINDOW_STYLE, 0,          0,
        width, height,        nullptr,       nullptr,      g_instance, nullptr};
    g_window = platform::create_window(creation);

    // A window that failed to appear is not reported: the launcher goes on without it.
    platform::show_window(g_window, show_command);
    platform::update_window(g_window);
    return 1;
}

std::intptr_t RRZ_WINDOW_CALLBACK backdrop_window_proc(platform::WindowHandle window,
                                                       unsigned message, std::uintptr_t word_param,
                                                       std::intptr_t long_param) {
    return platform::default_window_proc(window, message, word_param, long_param);
}

platform::InstanceHandle backdrop_instance() {
    return g_instance;
}
platform::WindowHandle backdrop_window() {
    return g_window;
}
