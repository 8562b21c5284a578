#include "config_location.h"

#include <cstdlib>

namespace platform::posix {

std::optional<std::string> player_config_file(const std::string& name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/rerazoz/" + name;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return std::nullopt;
    }
    return std::string(home) + "/.config/rerazoz/" + name;
}

} // namespace platform::posix
