// How the launcher's lines name a path or a value ("PATH" can't be made (why)), and whether a
// file is the player's own: the same words and the same test wherever the session's files are
// looked at.
#pragma once

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

inline std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// `path` quoted, then what could not be done to it and the system's words for `error`.
inline std::string path_failure(const std::string& path, const char* what, int error) {
    return quoted(path) + " " + what + " (" + std::strerror(error) + ")";
}

// Owned by the process's effective user.
inline bool owned_by_user(const struct stat& info) {
    return info.st_uid == ::geteuid();
}

} // namespace platform::posix
