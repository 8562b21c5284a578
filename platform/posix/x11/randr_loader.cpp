#include "randr_loader.h"

#include <dlfcn.h>

namespace platform::posix::x11 {
namespace {

template <typename Function> bool look_up(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// The table is all or nothing: it stops at the first function missing.
bool look_up_all(void* handle, RandrFunctions& f) {
    bool found = true;
#define RRZ_RANDR_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_RANDR_FUNCTIONS(RRZ_RANDR_LOOK_UP)
#undef RRZ_RANDR_LOOK_UP
    return found;
}

// Never unloaded: the library registers itself with libX11 as the extension's owner, and
// libX11 calls back into it when a display closes.
const RandrFunctions* load() {
    static RandrFunctions functions{};
    void* handle = ::dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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

const RandrFunctions* randr() {
    static const RandrFunctions* functions = load();
    return functions;
}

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
