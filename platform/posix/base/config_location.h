// Where the player's own configuration files live, by the XDG base-directory rules.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// $XDG_CONFIG_HOME/rerazoz/NAME, or $HOME/.config/rerazoz/NAME where XDG_CONFIG_HOME is unset
// or not an absolute path (the rules say such a value is to be ignored). Nothing when neither
// gives a base.
std::optional<std::string> player_config_file(const std::string& name);

} // namespace platform::posix
