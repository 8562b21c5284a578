// The player's session bus: where it is, and a connection to it that can't hold a session up.
#pragma once

#include "dbus_loader.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix::screen_saver {

// How long a call on the session bus may take, in milliseconds: a bus or a service that gives
// no answer within it counts as none, so that a desktop that hangs can't hold the session up.
// The hold makes three calls at most, the release one.
inline constexpr int BUS_ANSWER_MS = 1500;

// `value` as the value of a D-Bus address: every byte but a letter, a digit and "-_/\*." as
// %xx, as the address format asks.
std::string escaped_address_value(std::string_view value);

// The session bus's address: DBUS_SESSION_BUS_ADDRESS where set and not empty; else the socket
// "bus" in XDG_RUNTIME_DIR (an absolute one) where that is a socket of the process's user, as
// libdbus and sd-bus find a desktop's bus. Nothing otherwise: unlike libdbus, never an address
// that starts a bus ("autolaunch:"), which would be the launcher's alone, with no screen saver
// on it, and would stay behind after it. The values are passed in (null for unset).
std::optional<std::string> session_bus_address(const char* bus_address, const char* runtime_dir);

// The same from this process's environment.
std::optional<std::string> session_bus_address();

// A private connection to the bus at an address, registered with the bus (Hello) within
// BUS_ANSWER_MS; closed when it goes. The bus drops what the connection asked for (a hold of
// the screen saver among it) when the connection closes, the process's end included.
class BusConnection {
  public:
    BusConnection(const DbusFunctions& dbus, const std::string& address);
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;
    ~BusConnection();

    // Null where the bus could not be had: problem() says why.
    DBusConnection* get() const { return connection_; }
    const std::string& problem() const { return problem_; }
    const DbusFunctions& dbus() const { return dbus_; }

    // Sends `message` and waits at most BUS_ANSWER_MS for the reply: the reply, or null with
    // `error` set (org.freedesktop.DBus.Error.NoReply where none came in time).
    Message call(DBusMessage* message, Error& error) const;

  private:
    bool authenticate();
    void say_hello();

    const DbusFunctions& dbus_;
    DBusConnection* connection_ = nullptr;
    std::string problem_;
};

} // namespace platform::posix::screen_saver
