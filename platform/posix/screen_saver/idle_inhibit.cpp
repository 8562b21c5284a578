#include "idle_inhibit.h"

#include <string_view>

namespace platform::posix::screen_saver {

namespace {

constexpr const char* SCREEN_SAVER = "org.freedesktop.ScreenSaver";
constexpr const char* SCREEN_SAVER_PATH = "/org/freedesktop/ScreenSaver";
constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* PORTAL_INHIBIT = "org.freedesktop.portal.Inhibit";
constexpr const char* PORTAL_REQUEST = "org.freedesktop.portal.Request";
// The portal's flag for the session's going idle: the screen saver and the blanking.
constexpr dbus_uint32_t INHIBIT_IDLE = 8;

constexpr std::string_view NO_REPLY = "org.freedesktop.DBus.Error.NoReply";
constexpr std::string_view TIMED_OUT = "org.freedesktop.DBus.Error.Timeout";

const std::string NOT_HELD = "; the desktop's screen saver is not held off";

bool gave_no_answer(const Error& error) {
    return error.name() == NO_REPLY || error.name() == TIMED_OUT;
}

std::string why(const Error& error) {
    return std::string(error.name()) + ": " + error.message();
}

Message method_call(const DbusFunctions& dbus, const char* destination, const char* path,
                    const char* interface, const char* method) {
    return Message(dbus.message_new_method_call(destination, path, interface, method),
                   MessageUnref{&dbus});
}

// The portal's Inhibit arguments: no window, the idle flag, and the reason among the options.
bool append_portal_arguments(const DbusFunctions& dbus, DBusMessage* message) {
    const char* window = "";
    const char* reason_key = "reason";
    const char* reason = REASON;
    dbus_uint32_t flags = INHIBIT_IDLE;
    DBusMessageIter arguments;
    DBusMessageIter options;
    DBusMessageIter entry;
    DBusMessageIter value;
    dbus.message_iter_init_append(message, &arguments);
    return dbus.message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &window) &&
           dbus.message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &flags) &&
           dbus.message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options) &&
           dbus.message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           dbus.message_iter_append_basic(&entry, DBUS_TYPE_STRING, &reason_key) &&
           dbus.message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value) &&
           dbus.message_iter_append_basic(&value, DBUS_TYPE_STRING, &reason) &&
           dbus.message_iter_close_container(&entry, &value) &&
           dbus.message_iter_close_container(&options, &entry) &&
           dbus.message_iter_close_container(&arguments, &options);
}

} // namespace

IdleInhibit::~IdleInhibit() {
    release();
}

std::string IdleInhibit::hold() {
    // The bus first: without one, libdbus and the libraries it needs are never loaded.
    const std::optional<std::string> address = session_bus_address();
    if (!address) {
        return "screen saver: no session bus (DBUS_SESSION_BUS_ADDRESS is unset, and "
               "XDG_RUNTIME_DIR holds no bus)" +
               NOT_HELD;
    }
    const DbusFunctions* dbus = screen_saver::dbus();
    if (dbus == nullptr) {
        return "screen saver: libdbus-1.so.3 can't be loaded" + NOT_HELD;
    }
    bus_ = std::make_unique<BusConnection>(*dbus, *address);
    if (bus_->get() == nullptr) {
        const std::string line =
            "screen saver: the session bus \"" + *address + "\" can't be had: " + bus_->problem();
        bus_.reset();
        return line + NOT_HELD;
    }
    Error error(*dbus);
    std::string line = hold_through_screen_saver(error);
    if (through_ != Through::nothing) {
        return line;
    }
    // A service that took the call and gave no answer may still act on it: no second one is
    // asked, and the hold, if it comes, goes with the connection at the release.
    if (gave_no_answer(error)) {
        return line;
    }
    Error portal_error(*dbus);
    const std::string portal_line = hold_through_portal(portal_error);
    if (through_ != Through::nothing) {
        return portal_line;
    }
    if (!gave_no_answer(portal_error)) {
        bus_.reset();
    }
    return line + "; " + portal_line;
}

std::string IdleInhibit::hold_through_screen_saver(Error& error) {
    const DbusFunctions& dbus = bus_->dbus();
    const Message call =
        method_call(dbus, SCREEN_SAVER, SCREEN_SAVER_PATH, SCREEN_SAVER, "Inhibit");
    const char* application = APPLICATION_NAME;
    const char* reason = REASON;
    if (!call || !dbus.message_append_args(call.get(), DBUS_TYPE_STRING, &application,
                                           DBUS_TYPE_STRING, &reason, DBUS_TYPE_INVALID)) {
        return "screen saver: no memory for the call" + NOT_HELD;
    }
    const Message reply = bus_->call(call.get(), error);
    if (!reply) {
        return std::string("screen saver: ") + SCREEN_SAVER + " gave no hold (" + why(error) + ")" +
               (gave_no_answer(error) ? NOT_HELD : "");
    }
    dbus_uint32_t cookie = 0;
    if (!dbus.message_get_args(reply.get(), error.get(), DBUS_TYPE_UINT32, &cookie,
                               DBUS_TYPE_INVALID)) {
        return std::string("screen saver: ") + SCREEN_SAVER + "'s answer is no cookie (" +
               why(error) + ")";
    }
    through_ = Through::screen_saver;
    cookie_ = cookie;
    return std::string("screen saver: held off through ") + SCREEN_SAVER + " (cookie " +
           std::to_string(cookie) + ")";
}

std::string IdleInhibit::hold_through_portal(Error& error) {
    const DbusFunctions& dbus = bus_->dbus();
    const Message call = method_call(dbus, PORTAL, PORTAL_PATH, PORTAL_INHIBIT, "Inhibit");
    if (!call || !append_portal_arguments(dbus, call.get())) {
        return "no memory for the portal's call" + NOT_HELD;
    }
    const Message reply = bus_->call(call.get(), error);
    if (!reply) {
        return std::string("the desktop portal gave no hold either (") + why(error) + ")" +
               NOT_HELD;
    }
    const char* request = nullptr;
    if (!dbus.message_get_args(reply.get(), error.get(), DBUS_TYPE_OBJECT_PATH, &request,
                               DBUS_TYPE_INVALID)) {
        return std::string("the desktop portal's answer is no request (") + why(error) + ")" +
               NOT_HELD;
    }
    through_ = Through::portal;
    request_ = request;
    return "screen saver: held off through the desktop portal (request " + request_ + ")";
}

std::string IdleInhibit::release() {
    if (!bus_) {
        return "";
    }
    const DbusFunctions& dbus = bus_->dbus();
    // Where no service answered, the connection's close lets go of what one may still hold.
    std::string line = through_ == Through::nothing ? "screen saver: the session bus let go"
                                                    : "screen saver: let go";
    Error error(dbus);
    Message call;
    if (through_ == Through::screen_saver) {
        call = method_call(dbus, SCREEN_SAVER, SCREEN_SAVER_PATH, SCREEN_SAVER, "UnInhibit");
        if (call &&
            !dbus.message_append_args(call.get(), DBUS_TYPE_UINT32, &cookie_, DBUS_TYPE_INVALID)) {
            call.reset();
        }
        line +=
            std::string(" through ") + SCREEN_SAVER + " (cookie " + std::to_string(cookie_) + ")";
    } else if (through_ == Through::portal) {
        call = method_call(dbus, PORTAL, request_.c_str(), PORTAL_REQUEST, "Close");
        line += " through the desktop portal (request " + request_ + ")";
    }
    if (call && !bus_->call(call.get(), error)) {
        line += ", which answered " + why(error) + "; the connection's close lets go";
    }
    bus_.reset();
    through_ = Through::nothing;
    return line;
}

} // namespace platform::posix::screen_saver
