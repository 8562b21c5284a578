#include "log_location.h"

#include <cstdlib>

namespace platform::posix {

namespace {

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

} // namespace

std::optional<std::string> log_directory(const char* xdg_state_home, const char* home) {
    if (absolute(xdg_state_home)) {
        return std::string(xdg_state_home) + "/rerazoz";
    }
    // A relative HOME would name a different place after each change of directory.
    if (absolute(home)) {
        return std::string(home) + "/.local/state/rerazoz";
    }
    return std::nullopt;
}

std::optional<std::string> log_directory() {
    return log_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

} // namespace platform::posix
