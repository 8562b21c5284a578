// Whose a window on the screen is: the process that made it, as the X server knows it
// (X-Resource) or as the window says itself (_NET_WM_PID); and whether a top-level window just
// mapped is one of a given process or of the processes it started.
#pragma once

#include "xlib_loader.h"

#include <optional>
#include <sys/types.h>

namespace platform::posix::x11 {

struct WindowOwner {
    pid_t pid = 0; // 0 where it can't be told
    const char* told_by = "";
};

// The window's owner: the X server's record where it keeps the pids of this process's pid
// namespace (checked once, on the backdrop: a server on another machine or in another
// container can't tell), else the window's _NET_WM_PID.
WindowOwner owner_of(const Connection& c, Window window);

enum class Descent {
    of_it,   // a window of the process or of one of its descendants
    other,   // another program's
    unknown, // no window's owner could be told
    gone,    // the window was destroyed before it could be judged
};

struct Judgement {
    Descent descent = Descent::unknown;
    // The window that told it, and its owner.
    Window window = 0;
    WindowOwner owner;
};

// Judges `top`, a window just mapped on the root, for `ancestor`: by the window itself, or,
// where it is a frame that the window manager made around a client, by the clients inside it
// (the windows with WM_STATE). The process tree is read now, not kept.
Judgement judge_window(const Connection& c, Window top, pid_t ancestor);

// The pid of the X client that made `window`, as the X server records it (X-Resource 1.2);
// none where libXRes.so.1 or the extension is missing, or the server has no pid for it. Defined
// in xres_loader.cpp, or without the X-Resource header in without_xres.cpp.
std::optional<pid_t> client_pid_by_server(const Connection& c, Window window);

} // namespace platform::posix::x11
