// Window services on the ANSI Win32 API.
#include "platform.h"

#include <type_traits>
#include <windows.h>

namespace {

// The core spells these values itself to stay free of <windows.h>; here they must agree.
static_assert((CS_HREDRAW | CS_VREDRAW) == 3);
static_assert(WS_POPUP == 0x80000000UL);
static_assert(SW_SHOWDEFAULT == 10);

// The records are copied field by field, so only the field types must carry the values
// unchanged; a window procedure, though, is handed to Windows as it is and must have the
// shape and calling convention of a WNDPROC.
static_assert(sizeof(platform::WindowClass::style) == sizeof(WNDCLASSA::style));
static_assert(sizeof(platform::WindowCreation::ex_style) == sizeof(DWORD));
static_assert(sizeof(platform::WindowCreation::style) == sizeof(DWORD));
static_assert(sizeof(std::intptr_t) == sizeof(LRESULT));
static_assert(sizeof(std::uintptr_t) == sizeof(WPARAM));
static_assert(sizeof(std::intptr_t) == sizeof(LPARAM));
static_assert(
    std::is_same_v<platform::WindowProc,
                   std::intptr_t(CALLBACK*)(void*, unsigned, std::uintptr_t, std::intptr_t)>);

HWND as_hwnd(platform::WindowHandle window) {
    return static_cast<HWND>(window);
}

} // namespace

namespace platform {

IconHandle load_icon(InstanceHandle instance, const char* name) {
    return LoadIconA(static_cast<HINSTANCE>(instance), name);
}

CursorHandle load_arrow_cursor() {
    return LoadCursorA(nullptr, IDC_ARROW);
}

BrushHandle get_black_brush() {
    return GetStockObject(BLACK_BRUSH);
}

unsigned short register_window_class(const WindowClass& window_class) {
    WNDCLASSA record{};
    record.style = window_class.style;
    // Same arguments and calling convention (checked above); only the integer spellings of
    // LRESULT and LPARAM differ between the two declarations.
    record.lpfnWndProc = reinterpret_cast<WNDPROC>(window_class.window_proc);
    record.cbClsExtra = window_class.class_extra;
    record.cbWndExtra = window_class.window_extra;
    record.hInstance = static_cast<HINSTANCE>(window_class.instance);
    record.hIcon = static_cast<HICON>(window_class.icon);
    record.hCursor = static_cast<HCURSOR>(window_class.cursor);
    record.hbrBackground = static_cast<HBRUSH>(window_class.background);
    record.lpszMenuName = window_class.menu_name;
    record.lpszClassName = window_class.class_name;
    return RegisterClassA(&record);
}

int screen_width() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int screen_height() {
    return GetSystemMetrics(SM_CYSCREEN);
}

WindowHandle create_window(const WindowCreation& creation) {
    return CreateWindowExA(creation.ex_style, creation.class_name, creation.window_name,
                           creation.style, creation.x, creation.y, creation.width, creation.height,
                           as_hwnd(creation.parent), static_cast<HMENU>(creation.menu),
                           static_cast<HINSTANCE>(creation.instance), creation.creation_param);
}

bool show_window(WindowHandle window, int show_command) {
    return ShowWindow(as_hwnd(window), show_command) != FALSE;
}

bool update_window(WindowHandle window) {
    return UpdateWindow(as_hwnd(window)) != FALSE;
}

std::intptr_t default_window_proc(WindowHandle window, unsigned message, std::uintptr_t word_param,
                                  std::intptr_t long_param) {
    switch (message) {
    case WM_CLOSE:
        // DefWindowProcA would destroy the window. Alt+F4 and SC_CLOSE (the taskbar's "Close
        // window") come here as WM_CLOSE too; the window stays for the launcher's life.
        return 0;
    case WM_MOUSEACTIVATE:
        // Activation would raise the window over the child's, which a click on it must not do.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(as_hwnd(window), message, word_param, long_param);
    }
}

} // namespace platform
