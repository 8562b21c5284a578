/*
 * Loads the DAMAGE functions into one table for the process, and works out from the server's
 * answers which event number announces damage on a display.
 */
#include "damage_loader.h"

#include "library_table.h"

namespace platform::posix::x11 {
namespace {

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, DamageFunctions& f) {
    bool found = true;
#define RRZ_DAMAGE_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_DAMAGE_FUNCTIONS(RRZ_DAMAGE_LOOK_UP)
#undef RRZ_DAMAGE_LOOK_UP
    return found;
}

} // namespace

const DamageFunctions* damage() {
    static DamageFunctions table{};
    // Set on the first call only: a failed load stays null and is not tried again.
    static const DamageFunctions* functions = load_table("libXdamage.so.1", table, look_up_all);
    return functions;
}

int damage_notify_event(const DamageFunctions& damage, Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 1;
    int minor = 1;
    if (!damage.query_extension(display, &event_base, &error_base) ||
        !damage.query_version(display, &major, &minor)) {
        return -1;
    }
    // The server assigns the base at run time; XDamageNotify is only the offset from it.
    return event_base + XDamageNotify;
}

} // namespace platform::posix::x11
