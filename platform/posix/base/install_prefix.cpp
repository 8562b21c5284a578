#include "install_prefix.h"

#include <climits>
#include <unistd.h>

namespace platform::posix {

std::string installed_share_directory() {
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof exe) {
        return "";
    }
    std::string path(exe, static_cast<std::size_t>(length));
    // The program's name, then its directory.
    for (int up = 0; up < 2; ++up) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            return "";
        }
        path.resize(slash);
    }
    return path + "/share";
}

} // namespace platform::posix
