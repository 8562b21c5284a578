/*
 * Fills a table of libXrandr's functions at run time and checks that the server's RandR is new
 * enough. The table is looked up once per process and a failure is remembered too, while the
 * version is asked of the server at each call.
 */
#include "randr_loader.h"

#include "library_table.h"

namespace platform::posix::x11 {
namespace {

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, RandrFunctions& f) {
    bool found = true;
#define RRZ_RANDR_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_RANDR_FUNCTIONS(RRZ_RANDR_LOOK_UP)
#undef RRZ_RANDR_LOOK_UP
    return found;
}

} // namespace

const RandrFunctions* randr() {
    static RandrFunctions table{};
    static const RandrFunctions* functions = load_table("libXrandr.so.2", table, look_up_all);
    return functions;
}

// Major and minor are compared as a pair: 1.2 fails, 1.3 and 2.0 pass. The version is asked for
// only once the extension is known to be there.
bool has_randr_1_3(const RandrFunctions& randr, Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return randr.query_extension(display, &event_base, &error_base) &&
           randr.query_version(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 3));
}

} // namespace platform::posix::x11
