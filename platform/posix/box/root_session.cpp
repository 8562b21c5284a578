/*
 * Tells from the effective user, the environment and the owners of two folders whether root is
 * running in another user's home or prefix.
 */
#include "root_session.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// An empty or relative path, or one that stat fails on, counts as not another's.
bool belongs_to_another_user(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.starts_with('/') && ::stat(path.c_str(), &info) == 0 &&
           info.st_uid != 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

bool started_as_root_for_another_user() {
    if (::geteuid() != 0) {
        return false;
    }
    const std::string home = variable("HOME");
    const char* prefix = std::getenv("WINEPREFIX");
    // A WINEPREFIX that is set but empty still displaces the default under HOME.
    return belongs_to_another_user(home) ||
           belongs_to_another_user(prefix != nullptr ? prefix : home + "/.wine");
}

} // namespace platform::posix
