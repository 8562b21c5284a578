/*
 * Asks the X server which process made a window: client_pid_by_server takes the table xres() loads
 * once, has the version checked once, then sends one query per call, and gives nullopt when a step
 * fails.
 */
#include "xres_loader.h"

#include "library_table.h"
#include "window_owner.h"

namespace platform::posix::x11 {
namespace {

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, XResFunctions& f) {
    bool found = true;
#define RRZ_XRES_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_XRES_FUNCTIONS(RRZ_XRES_LOOK_UP)
#undef RRZ_XRES_LOOK_UP
    return found;
}

// Client ids by pid came with version 1.2.
bool has_xres_1_2(const XResFunctions& x, Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // The extension must be present before its version is asked; 1.2 and 2.0 pass, 1.1 does not.
    return x.query_extension(display, &event_base, &error_base) &&
           x.query_version(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
}

} // namespace

const XResFunctions* xres() {
    static XResFunctions table{};
    static const XResFunctions* functions = load_table("libXRes.so.1", table, look_up_all);
    return functions;
}

std::optional<pid_t> client_pid_by_server(const Connection& c, Window window) {
    const XResFunctions* x = xres();
    // Settled at the first call, with that call's connection, and kept for later ones; the null
    // test comes first as has_xres_1_2 takes a reference.
    static const bool usable = x != nullptr && has_xres_1_2(*x, c.display());
    if (!usable || c.lost()) {
        return std::nullopt;
    }
    XResClientIdSpec asked{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (x->query_client_ids(c.display(), 1, &asked, &count, &ids) != Success) {
        return std::nullopt;
    }
    std::optional<pid_t> pid;
    for (long i = 0; i < count && !pid; ++i) {
        const pid_t found = x->get_client_pid(&ids[i]);
        if (found > 0) {
            pid = found;
        }
    }
    // Frees the library's array, also when no entry gave a positive pid.
    x->client_ids_destroy(count, ids);
    return pid;
}

} // namespace platform::posix::x11
