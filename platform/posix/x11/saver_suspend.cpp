#include "saver_suspend.h"

#include "xlib_loader.h"

#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>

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

template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// Never unloaded: the library registers itself with libX11 as the extension's owner, and
// libX11 calls back into it when a display closes.
const XssFunctions* load() {
    static XssFunctions functions{};
    void* handle = ::dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    bool found = true;
#define RRZ_XSS_LOOK_UP(field, name) found = found && look_up(handle, #name, functions.field);
    RRZ_XSS_FUNCTIONS(RRZ_XSS_LOOK_UP)
#undef RRZ_XSS_LOOK_UP
    if (!found) {
        ::dlclose(handle);
        return nullptr;
    }
    return &functions;
}

const XssFunctions* xss() {
    static const XssFunctions* functions = load();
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

bool g_suspended = false;

} // namespace

std::string suspend_x_screen_saver(bool suspend) {
    Connection* connection = process_connection();
    if (connection == nullptr || connection->lost() || suspend == g_suspended) {
        return "";
    }
    const XssFunctions* functions = xss();
    if (functions == nullptr) {
        return "screen saver: libXss.so.1 can't be loaded; the X server's own is not suspended";
    }
    Display* display = connection->display();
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
