// Xlib, loaded at run time: the launcher links no X library, so it starts where libX11 is
// missing and goes on without its backdrop window and alarm box. The Xlib headers give
// the types only; every call goes through the function table below.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace platform::posix::x11 {

// The Xlib functions the platform layer calls: X(field, XlibName), the field named after the
// function in snake case. The one list gives both the table's fields and their look-up.
#define RRZ_XLIB_FUNCTIONS(X)                                                                      \
    X(open_display, XOpenDisplay)                                                                  \
    X(close_display, XCloseDisplay)                                                                \
    X(set_error_handler, XSetErrorHandler)                                                         \
    X(set_io_error_handler, XSetIOErrorHandler)                                                    \
    X(set_io_error_exit_handler, XSetIOErrorExitHandler)                                           \
    X(sync, XSync)                                                                                 \
    X(flush, XFlush)                                                                               \
    X(pending, XPending)                                                                           \
    X(next_event, XNextEvent)                                                                      \
    X(intern_atom, XInternAtom)                                                                    \
    X(create_window, XCreateWindow)                                                                \
    X(destroy_window, XDestroyWindow)                                                              \
    X(map_window, XMapWindow)                                                                      \
    X(store_name, XStoreName)                                                                      \
    X(set_icon_name, XSetIconName)                                                                 \
    X(set_class_hint, XSetClassHint)                                                               \
    X(set_wm_hints, XSetWMHints)                                                                   \
    X(set_wm_normal_hints, XSetWMNormalHints)                                                      \
    X(set_wm_protocols, XSetWMProtocols)                                                           \
    X(change_property, XChangeProperty)                                                            \
    X(create_font_cursor, XCreateFontCursor)                                                       \
    X(free_cursor, XFreeCursor)                                                                    \
    X(set_input_focus, XSetInputFocus)                                                             \
    X(alloc_color, XAllocColor)                                                                    \
    X(load_query_font, XLoadQueryFont)                                                             \
    X(free_font, XFreeFont)                                                                        \
    X(text_width, XTextWidth)                                                                      \
    X(create_gc, XCreateGC)                                                                        \
    X(free_gc, XFreeGC)                                                                            \
    X(set_foreground, XSetForeground)                                                              \
    X(set_font, XSetFont)                                                                          \
    X(draw_string, XDrawString)                                                                    \
    X(draw_rectangle, XDrawRectangle)                                                              \
    X(clear_area, XClearArea)                                                                      \
    X(lookup_keysym, XLookupKeysym)                                                                \
    X(get_geometry, XGetGeometry)                                                                  \
    X(grab_server, XGrabServer)                                                                    \
    X(ungrab_server, XUngrabServer)                                                                \
    X(get_window_property, XGetWindowProperty)                                                     \
    X(free, XFree)                                                                                 \
    X(query_tree, XQueryTree)                                                                      \
    X(withdraw_window, XWithdrawWindow)                                                            \
    X(send_event, XSendEvent)                                                                      \
    X(select_input, XSelectInput)                                                                  \
    X(set_transient_for_hint, XSetTransientForHint)                                                \
    X(query_extension, XQueryExtension)                                                            \
    X(resource_manager_string, XResourceManagerString)                                             \
    X(supports_locale, XSupportsLocale)                                                            \
    X(create_font_set, XCreateFontSet)                                                             \
    X(free_font_set, XFreeFontSet)                                                                 \
    X(free_string_list, XFreeStringList)                                                           \
    X(fonts_of_font_set, XFontsOfFontSet)                                                          \
    X(extents_of_font_set, XExtentsOfFontSet)                                                      \
    X(utf8_text_escapement, Xutf8TextEscapement)                                                   \
    X(utf8_draw_string, Xutf8DrawString)

struct Functions {
#define RRZ_XLIB_FIELD(field, name) decltype(&::name) field;
    RRZ_XLIB_FUNCTIONS(RRZ_XLIB_FIELD)
#undef RRZ_XLIB_FIELD
};

// A loaded libX11 with its function table; unloaded when it goes.
class Library {
  public:
    // Loads `soname` and looks up every function of the table. Check usable(): false when
    // the library is missing or lacks a function (XSetIOErrorExitHandler came with
    // libX11 1.7; without it the loss of the display could not be survived).
    explicit Library(const char* soname);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    bool usable() const { return usable_; }
    const Functions& functions() const { return functions_; }

  private:
    void* handle_ = nullptr;
    bool usable_ = false;
    Functions functions_{};
};

// The process's Xlib, "libX11.so.6", loaded at the first call and kept for the process's
// life; null when it can't be loaded.
const Functions* xlib();

// A connection to the display named by DISPLAY, closed when it goes. While it is open, an
// X error and the loss of the connection are noted instead of ending the process as
// Xlib's default handlers would: every later call on a lost connection does nothing.
class Connection {
  public:
    // Opens the display; check display() for null (no DISPLAY, no server).
    explicit Connection(const Functions& xlib);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Display* display() const { return display_; }
    const Functions& xlib() const { return xlib_; }
    // True once Xlib has met an I/O error on this connection (server gone, client killed).
    bool lost() const { return *lost_; }

  private:
    const Functions& xlib_;
    Display* display_ = nullptr;
    // On the heap: Xlib keeps its address as the exit handler's data.
    std::unique_ptr<bool> lost_ = std::make_unique<bool>(false);
};

// How many X errors the process's connections have met so far; a request that failed
// shows as a change of this count once the connection has been synced.
unsigned long error_count();

// Opens a connection through the process's Xlib: null when there is no library or no
// display. Without a display name (DISPLAY unset or empty) the library is not loaded.
std::unique_ptr<Connection> open_connection();

// The process's long-lived connection, opened at the first call and kept for the process's
// life (lost or not): the backdrop window and the display record share it, so start-up
// opens the display once. Null when open_connection() gave none.
Connection* process_connection();

} // namespace platform::posix::x11
