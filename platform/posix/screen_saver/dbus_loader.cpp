#include "dbus_loader.h"

#include "run_time_library.h"

namespace platform::posix::screen_saver {

const DbusFunctions* dbus() {
    static DbusFunctions functions{};
    static const DbusFunctions* loaded =
        load_table("libdbus-1.so.3", functions, [](void* handle, DbusFunctions& table) {
            bool found = true;
            RRZ_DBUS_FUNCTIONS(RRZ_LOOK_UP_FUNCTION)
            return found;
        });
    return loaded;
}

} // namespace platform::posix::screen_saver
