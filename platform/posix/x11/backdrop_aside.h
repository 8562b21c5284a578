// The backdrop out of the way of the windows the player must see, on the desktops that show
// nothing above a full-screen window but that window's own popups.
#pragma once

#include "xlib_loader.h"

namespace platform::posix::x11 {

// The backdrop's X window on the process connection; 0 while there is none.
Window backdrop_window();

// True when the desktop's X window manager is one of the Wayland compositors' own that hide
// every other window behind a full-screen one and give it the focus, so that the backdrop
// has to step aside for a child's window or a box. Asked once and kept.
bool backdrop_must_step_aside();

// True when the desktop's X window manager is the wlroots compositors' own, which puts a
// window where it likes, not where the window asks to be: sway puts every dialog in the middle
// of the output, over one another, and cage shows the newest window alone. Asked once and kept.
bool places_windows_itself();

// Whether the window, mapped on the root, is the backdrop itself or the frame that holds it.
bool is_backdrop_or_its_frame(const Connection& c, Window window);

// Withdraws the backdrop where it must step aside and is shown; true when it did.
bool step_aside();

// Shows the backdrop again, full screen, after step_aside() withdrew it.
void come_back();

// Asks the window manager to make the mapped backdrop full screen (a client message to the
// root window, as EWMH asks for a window that is already mapped).
void ask_for_full_screen(const Connection& c, Window window);

} // namespace platform::posix::x11
