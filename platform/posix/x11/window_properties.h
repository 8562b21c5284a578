// The properties by which a window manager knows the launcher's top-level windows (the
// backdrop and the alarm box): one owner, so that both say the same things the same way. And
// the one reader of what a window's property holds, the launcher's own or another's.
#pragma once

#include "box_layout.h"
#include "xlib_loader.h"

#include <string>
#include <vector>

namespace platform::posix::x11 {

struct WindowProperties {
    std::string title; // UTF-8
    // WM_CLASS: instance and class name.
    std::string instance_name;
    std::string class_name;
    // Where the window asks to be, as the program's own choice (so a window manager keeps it).
    XRectangle area;
    // Not resizable: the smallest and the largest size are the area's.
    bool fixed_size;
    // _NET_WM_WINDOW_TYPE, such as "_NET_WM_WINDOW_TYPE_DIALOG"; null for none.
    const char* window_type;
    // Without title bar and frame (_MOTIF_WM_HINTS).
    bool undecorated;
    // Whether the window manager may give it the input focus (WM_HINTS input); without,
    // the window follows the "no input" model: never focused, by a click neither.
    bool takes_focus;
    // _NET_WM_STATE atoms, such as "_NET_WM_STATE_BELOW": set before the window is mapped,
    // they are the window manager's first view of it, with no client message needed.
    std::vector<const char*> states;
    // Which point of its frame a window manager puts where `area` puts the window's (ICCCM's
    // window gravity): CenterGravity centres the frame, whatever the title bar's height.
    int gravity = NorthWestGravity;
};

// Sets the names (WM_NAME and WM_ICON_NAME in Latin-1, _NET_WM_NAME and _NET_WM_ICON_NAME
// in UTF-8, WM_CLASS), the owner (WM_CLIENT_MACHINE,
// _NET_WM_PID), the size hints, the input hint, the window type, the decorations and the
// states. Of the protocols only WM_DELETE_WINDOW, never the ping nor WM_TAKE_FOCUS: the
// launcher reads no events on its backdrop, and a window manager must neither kill it for a
// close request nor take it for hung while it waits for a child.
void set_window_properties(const Connection& c, Window window, const WindowProperties& p);

// A top-level dialog window of the launcher's own on `c` (a box, a notice), not yet mapped: at
// `place`, its background `face`, hearing `events`, titled `title`, with the properties every
// such window has (the launcher's class, a fixed size, its frame centred on `place`, the input
// focus taken). `unmanaged`: override-redirect, placed by no window manager.
Window create_dialog_window(const Connection& c, const BoxRect& place, unsigned long face,
                            long events, const std::string& title, bool unmanaged = false);

// The face of every dialog of the launcher's (a box, a notice): a light grey, or white where
// the colour map gives no such colour.
unsigned long dialog_face(const Connection& c);

// The primary output's area (primary_output_area), as a dialog's layout takes it.
BoxRect primary_output_place(const Connection& c);

// Sets `property` to `values` of format 32 (C longs on the client side, whatever their size).
void set_longs(const Connection& c, Window window, const char* property, Atom type,
               const std::vector<long>& values);

// A window's property as the server holds it: its item size and its bytes; format 0 when it is
// not there, `window_found` false as well when the window is not.
struct Property {
    int format = 0;
    unsigned long count = 0;
    std::string bytes;
    bool window_found = false;
};

// Reads up to `longs` 32-bit units of the property `name` of the type `type` (AnyPropertyType
// for any); with `longs` 0 it tells only whether the property is there.
Property read_property(const Connection& c, Window window, const char* name, Atom type, long longs);

// A property of one 32-bit item, 0 when it is not there.
unsigned long first_long(const Connection& c, Window window, const char* name, Atom type);

} // namespace platform::posix::x11
