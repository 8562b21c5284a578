// A build without the MIT-SCREEN-SAVER header (libxss-dev): the X server's own screen saver
// is not suspended; the desktop's is still held off over the session bus.
#include "saver_suspend.h"

namespace platform::posix::x11 {

std::string suspend_x_screen_saver(bool) {
    return "";
}

} // namespace platform::posix::x11
