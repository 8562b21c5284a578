// The opening of a settings file: only a regular file that its owner alone could have filled
// with commands for the player to run.
#pragma once

#include "settings.h"

#include <string>

namespace platform::posix {

// A settings file larger than this is no settings file.
inline constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;

enum class SettingsRead {
    read,     // `content` holds the file
    missing,  // there is no file of that name
    left_out, // there is one, but it is not read: `problem` says why
};

// Reads `file`. A link is followed, but what it leads to must be a regular file (a FIFO, a
// device or a directory is never opened) belonging to the player (the process's effective
// user) or root and writable by no other user: its group may write the player's own file
// (a umask of 002 makes it so), no one but root the machine's, which must be root's.
SettingsRead read_settings_file(const SettingsFile& file, std::string& content,
                                std::string& problem);

} // namespace platform::posix
