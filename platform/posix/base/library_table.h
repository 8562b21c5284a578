// The run-time loading that the loaders of the libraries the launcher must start without share
// (libX11 and its extensions', libdbus): a library opened with dlopen and its table of
// functions looked up one by one, all or nothing. Each loader's one X-macro list gives its
// table's fields and the look-up of every one (look_up_all).
#pragma once

#include <dlfcn.h>

namespace platform::posix {

template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// Loads `soname` and fills `table` by `look_up_all`; null, the library closed again, where it is
// missing or lacks a function. Otherwise never unloaded: an extension's library registers itself
// with libX11 as the extension's owner, and libX11 calls back into it when a display closes;
// libdbus keeps global state that must outlive every connection.
template <typename Table>
const Table* load_table(const char* soname, Table& table, bool (*look_up_all)(void*, Table&)) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    if (!look_up_all(handle, table)) {
        table = Table{};
        ::dlclose(handle);
        return nullptr;
    }
    return &table;
}

} // namespace platform::posix
