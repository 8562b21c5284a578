/*
 * Suspends the X server's own screen saver, or lets it go, through libXss loaded at run time, and
 * returns a line for the trace. A flag holds the last state asked of the server, so a repeated
 * call sends nothing. The request goes over the process's one connection, to which the suspension
 * is tied.
 */
#include "saver_suspend.h"

#include "library_table.h"
#include "xlib_loader.h"

#include <X11/extensions/scrnsaver.h>

namespace platform::posix::x11 {

namespace {

#define RRZ_XSS_FUNCTIONS(X)                                                                       \
    X(query_extension, XScreenSaverQueryExtension)                                                 \
    X(query_version, XScreenSaverQueryVersion)                                                     \
    X(suspend, XScreenSaverSuspend)

struct XssFunctions {
#define RRZ_XSS_FIELD(field, name) decltype(&::name) field;
    RRZ_XSS_FUNCTIONS(RRZ_XSS_FIELD)
#undef RRZ_XSS_FIELD
};

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, XssFunctions& f) {
    bool found = true;
#define RRZ_XSS_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_XSS_FUNCTIONS(RRZ_XSS_LOOK_UP)
#undef RRZ_XSS_LOOK_UP
    return found;
}

const XssFunctions* xss() {
    static XssFunctions table{};
    static const XssFunctions* functions = load_table("libXss.so.1", table, look_up_all);
    return functions;
}

// Suspend came with version 1.1 of the extension.
bool can_suspend(const XssFunctions& xss, Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return xss.query_extension(display, &event_base, &error_base) &&
           xss.query_version(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 1));
}

// Changes only after a request was sent. A suspend that fails for want of the library or the
// extension leaves it false, so the next call tries again.
bool g_suspended = false;

} // namespace

std::string suspend_x_screen_saver(bool suspend) {
    Connection* connection = process_connection();
    // The server counts a client's suspends and wants as many releases, so a second suspend in a
    // row must not reach it. A release with nothing suspended ends here too.
    if (connection == nullptr || connection->lost() || suspend == g_suspended) {
        return "";
    }
    const XssFunctions* functions = xss();
    if (functions == nullptr) {
        return "screen saver: libXss.so.1 can't be loaded; the X server's own is not suspended";
    }
    Display* display = connection->display();
    // Letting go needs no check: the flag is true only after a suspend that passed it.
    if (suspend && !can_suspend(*functions, display)) {
        return "screen saver: the X server has no MIT-SCREEN-SAVER 1.1; its own is not suspended";
    }
    functions->suspend(display, suspend ? True : False);
    // A request without a reply: it goes out now, not with the next one.
    connection->xlib().flush(display);
    g_suspended = suspend;
    return suspend ? "screen saver: the X server's own suspended (MIT-SCREEN-SAVER)"
                   : "screen saver: the X server's own let go";
}

} // namespace platform::posix::x11
