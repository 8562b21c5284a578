// A library loaded at run time into a table of its functions, for the libraries the launcher
// must start without (libX11's companions, libdbus). The table's fields come from one X-macro
// list of X(field, name), which also gives their look-up through RRZ_LOOK_UP_FUNCTION.
#pragma once

#include <dlfcn.h>

namespace platform::posix {

// Looks `name` up in the library `handle` into `function`: false where it is missing.
template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// Opens `soname` for the rest of the process's life and fills `table` with
// `look_up_all(handle, table)`: the table, or null where the library or one of its functions
// is missing (the table is all or nothing). Never unloaded, so that a library that registers
// itself with another (an X extension's with libX11) or keeps global state (libdbus) is still
// there when that other calls back, at a display's close or the process's exit.
template <typename Table, typename LookUpAll>
const Table* load_table(const char* soname, Table& table, LookUpAll look_up_all) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    if (!look_up_all(handle, table)) {
        ::dlclose(handle);
        return nullptr;
    }
    return &table;
}

} // namespace platform::posix

// One entry of a function list, looked up into the field of `table`; expanded where `handle`,
// `table` and a bool `found` are in scope, it stops at the first function missing.
#define RRZ_LOOK_UP_FUNCTION(field, name)                                                          \
    found = found && ::platform::posix::look_up(handle, #name, table.field);
