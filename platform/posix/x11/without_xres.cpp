// A build without the X-Resource header: the X server's record of a window's client is never
// asked, and a window's owner is told by its _NET_WM_PID alone.
#include "window_owner.h"

namespace platform::posix::x11 {

std::optional<pid_t> client_pid_by_server(const Connection&, Window) {
    return std::nullopt;
}

} // namespace platform::posix::x11
