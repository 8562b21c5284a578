#include "xlib_loader.h"

#include "library_table.h"
#include "platform.h"
#include "wayland_session.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace platform::posix::x11 {
namespace {

constexpr const char* XLIB_SONAME = "libX11.so.6";

// Stops at the first function missing: the table is all or nothing.
bool look_up_all(void* handle, Functions& f) {
    bool found = true;
#define RRZ_XLIB_LOOK_UP(field, name) found = found && look_up(handle, #name, f.field);
    RRZ_XLIB_FUNCTIONS(RRZ_XLIB_LOOK_UP)
#undef RRZ_XLIB_LOOK_UP
    return found;
}

unsigned long g_error_count = 0;

// A failed request (a window id gone, a size the server refuses) is not fatal to the
// launcher: the call that caused it simply has no effect.
int note_x_error(Display*, XErrorEvent* error) {
    ++g_error_count;
    if (platform::trace_enabled()) {
        platform::write_trace_line("X error " + std::to_string(error->error_code) + " on request " +
                                   std::to_string(error->request_code) + ", ignored");
    }
    return 0;
}

// Xlib calls this first and then the connection's exit handler; neither ends the process.
int note_io_error(Display*) {
    if (platform::trace_enabled()) {
        platform::write_trace_line("X display connection lost; going on without it");
    }
    return 0;
}

void mark_lost(Display*, void* lost) {
    *static_cast<bool*>(lost) = true;
}

} // namespace

Library::Library(const char* soname) {
    // RTLD_NODELETE keeps the code mapped after dlclose, in case Xlib left a handler
    // registered somewhere that runs during process exit.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    usable_ = handle_ != nullptr && look_up_all(handle_, functions_);
    if (!usable_) {
        functions_ = Functions{};
    }
}

Library::~Library() {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
    }
}

const Functions* xlib() {
    static const Library library(XLIB_SONAME);
    return library.usable() ? &library.functions() : nullptr;
}

Connection::Connection(const Functions& xlib) : xlib_(xlib) {
    display_ = xlib_.open_display(nullptr);
    if (display_ == nullptr) {
        return;
    }
    xlib_.set_error_handler(note_x_error);
    xlib_.set_io_error_handler(note_io_error);
    xlib_.set_io_error_exit_handler(display_, mark_lost, lost_.get());
}

Connection::~Connection() {
    if (display_ != nullptr) {
        // On a lost connection Xlib only frees its records here.
        xlib_.close_display(display_);
    }
}

unsigned long error_count() {
    return g_error_count;
}

std::unique_ptr<Connection> open_connection() {
    // XOpenDisplay(NULL) fails without a display name, so the library is not loaded then:
    // loading libX11 and the libraries it needs would be most of the launcher's start-up.
    const char* display_name = std::getenv("DISPLAY");
    if (display_name == nullptr || *display_name == '\0') {
        return nullptr;
    }
    const Functions* functions = xlib();
    if (functions == nullptr) {
        return nullptr;
    }
    auto connection = std::make_unique<Connection>(*functions);
    if (connection->display() == nullptr) {
        return nullptr;
    }
    return connection;
}

Connection* process_connection() {
    static const std::unique_ptr<Connection> connection = [] {
        // Here, at the launcher's one try at a display of its own, so it is said once.
        tell_if_wayland_without_x_display();
        return open_connection();
    }();
    return connection.get();
}

} // namespace platform::posix::x11
