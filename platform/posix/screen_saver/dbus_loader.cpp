#include "dbus_loader.h"

#include "library_table.h"

namespace platform::posix::screen_saver {
namespace {

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, DbusFunctions& f) {
    bool found = true;
#define RRZ_DBUS_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_DBUS_FUNCTIONS(RRZ_DBUS_LOOK_UP)
#undef RRZ_DBUS_LOOK_UP
    return found;
}

} // namespace

const DbusFunctions* dbus() {
    static DbusFunctions table{};
    static const DbusFunctions* functions = load_table("libdbus-1.so.3", table, look_up_all);
    return functions;
}

} // namespace platform::posix::screen_saver
