#include "session_bus.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix::screen_saver {

namespace {

bool stays_as_it_is(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '/' ||
           byte == '\\' || byte == '*' || byte == '.';
}

bool own_socket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace

std::string escaped_address_value(std::string_view value) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (stays_as_it_is(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 0x0f];
        }
    }
    return escaped;
}

std::optional<std::string> session_bus_address(const char* bus_address, const char* runtime_dir) {
    if (bus_address != nullptr && bus_address[0] != '\0') {
        return std::string(bus_address);
    }
    if (runtime_dir == nullptr || runtime_dir[0] != '/') {
        return std::nullopt;
    }
    const std::string socket = std::string(runtime_dir) + "/bus";
    if (!own_socket(socket)) {
        return std::nullopt;
    }
    return "unix:path=" + escaped_address_value(socket);
}

std::optional<std::string> session_bus_address() {
    return session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                               std::getenv("XDG_RUNTIME_DIR"));
}

BusConnection::BusConnection(const DbusFunctions& dbus, const std::string& address) : dbus_(dbus) {
    Error error(dbus_);
    connection_ = dbus_.connection_open_private(address.c_str(), error.get());
    if (connection_ == nullptr) {
        problem_ = error.is_set() ? error.message() : "it can't be reached";
        return;
    }
    // libdbus would end the process when the bus goes away (a desktop session's end).
    dbus_.connection_set_exit_on_disconnect(connection_, false);
    if (!authenticate()) {
        problem_ = "it gave no answer within " + std::to_string(BUS_ANSWER_MS) + " ms";
    } else {
        say_hello();
    }
    if (!problem_.empty()) {
        dbus_.connection_close(connection_);
        dbus_.connection_unref(connection_);
        connection_ = nullptr;
    }
}

// libdbus waits without a time-out for the bus's side of the authentication, whatever time-out
// the first call names; a bus that accepts the connection and says nothing (a stopped
// daemon) would hold the session there for ever. So the exchange is driven here, within the
// bound, before the first call.
bool BusConnection::authenticate() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(BUS_ANSWER_MS);
    while (!dbus_.connection_get_is_authenticated(connection_)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            !dbus_.connection_read_write(connection_, static_cast<int>(left.count()))) {
            return false;
        }
    }
    return true;
}

// The bus's Hello, bounded: libdbus's own registration waits 25 s for a bus that doesn't
// answer.
void BusConnection::say_hello() {
    Error error(dbus_);
    const Message hello(dbus_.message_new_method_call("org.freedesktop.DBus",
                                                      "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "Hello"),
                        MessageUnref{&dbus_});
    if (!hello) {
        problem_ = "no memory";
    } else if (!call(hello.get(), error)) {
        problem_ = error.message();
    }
}

BusConnection::~BusConnection() {
    if (connection_ != nullptr) {
        dbus_.connection_close(connection_);
        dbus_.connection_unref(connection_);
    }
}

Message BusConnection::call(DBusMessage* message, Error& error) const {
    return Message(
        dbus_.send_with_reply_and_block(connection_, message, BUS_ANSWER_MS, error.get()),
        MessageUnref{&dbus_});
}

} // namespace platform::posix::screen_saver
