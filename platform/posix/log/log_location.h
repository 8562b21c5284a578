// Where the session log lives, by the XDG base-directory rules for state files.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// The log's directory: $XDG_STATE_HOME/rerazoz, or $HOME/.local/state/rerazoz where
// XDG_STATE_HOME is unset, empty or not an absolute path (the rules say such a value is to be
// ignored). Nothing when neither gives an absolute base. The values are passed in (null for
// unset) so that a test needs no environment of its own.
std::optional<std::string> log_directory(const char* xdg_state_home, const char* home);

// The same from this process's environment.
std::optional<std::string> log_directory();

} // namespace platform::posix
