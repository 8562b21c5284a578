// The desktop's idle screen saver held off over the session bus, as games hold it off: the
// screen saver service's Inhibit (org.freedesktop.ScreenSaver, on GNOME, KDE, Xfce and the
// rest), else the desktop portal's (org.freedesktop.portal.Inhibit, where only that is there:
// a sandbox, a Wayland desktop that has no other). Each service drops a hold whose asker's
// connection closes, so a launcher that dies lets go as well.
#pragma once

#include "session_bus.h"

#include <memory>
#include <string>

namespace platform::posix::screen_saver {

inline constexpr const char* APPLICATION_NAME = "Rerazoz";
inline constexpr const char* REASON = "Playing";

class IdleInhibit {
  public:
    IdleInhibit() = default;
    IdleInhibit(const IdleInhibit&) = delete;
    IdleInhibit& operator=(const IdleInhibit&) = delete;
    ~IdleInhibit();

    // Asks the desktop to hold its screen saver off until release(). Returns the line for the
    // trace that says what came of it: through which service, or why not (no libdbus, no bus,
    // a bus or service that doesn't answer, neither service there).
    std::string hold();

    // Lets go of the hold and closes the connection. The trace's line, or nothing where no
    // hold was asked for.
    std::string release();

  private:
    enum class Through { nothing, screen_saver, portal };

    std::string hold_through_screen_saver(Error& error);
    std::string hold_through_portal(Error& error);

    std::unique_ptr<BusConnection> bus_;
    Through through_ = Through::nothing;
    dbus_uint32_t cookie_ = 0;
    std::string request_; // the portal's request object, whose Close() lets go
};

} // namespace platform::posix::screen_saver
