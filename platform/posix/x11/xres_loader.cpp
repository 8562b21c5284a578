#include "xres_loader.h"

#include "window_owner.h"

#include <dlfcn.h>

namespace platform::posix::x11 {
namespace {

template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, XResFunctions& f) {
    bool found = true;
#define RRZ_XRES_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_XRES_FUNCTIONS(RRZ_XRES_LOOK_UP)
#undef RRZ_XRES_LOOK_UP
    return found;
}

// Never unloaded: the library registers itself with libX11 as the extension's owner, and
// libX11 calls back into it when a display closes.
const XResFunctions* load() {
    static XResFunctions functions{};
    void* handle = ::dlopen("libXRes.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    if (!look_up_all(handle, functions)) {
        ::dlclose(handle);
        return nullptr;
    }
    return &functions;
}

// Client ids by pid came with version 1.2.
bool has_xres_1_2(const XResFunctions& x, Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return x.query_extension(display, &event_base, &error_base) &&
           x.query_version(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
}

} // namespace

const XResFunctions* xres() {
    static const XResFunctions* functions = load();
    return functions;
}

std::optional<pid_t> client_pid_by_server(const Connection& c, Window window) {
    const XResFunctions* x = xres();
    static const bool usable = x != nullptr && has_xres_1_2(*x, c.display());
    if (!usable || c.lost()) {
        return std::nullopt;
    }
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (x->query_client_ids(c.display(), 1, &spec, &count, &ids) != Success) {
        return std::nullopt;
    }
    std::optional<pid_t> pid;
    for (long i = 0; i < count && !pid; ++i) {
        const pid_t found = x->get_client_pid(&ids[i]);
        if (found > 0) {
            pid = found;
        }
    }
    x->client_ids_destroy(count, ids);
    return pid;
}

} // namespace platform::posix::x11
