#include "dbus_loader.h"

#include <dlfcn.h>

namespace platform::posix::screen_saver {
namespace {

template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, DbusFunctions& f) {
    bool found = true;
#define RRZ_DBUS_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_DBUS_FUNCTIONS(RRZ_DBUS_LOOK_UP)
#undef RRZ_DBUS_LOOK_UP
    return found;
}

// Never unloaded: a connection lives until the process's end, and libdbus keeps global state
// (its thread locks, its error names) that must outlive every connection.
const DbusFunctions* load() {
    static DbusFunctions functions{};
    void* handle = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    if (!look_up_all(handle, functions)) {
        ::dlclose(handle);
        return nullptr;
    }
    return &functions;
}

} // namespace

const DbusFunctions* dbus() {
    static const DbusFunctions* functions = load();
    return functions;
}

} // namespace platform::posix::screen_saver
