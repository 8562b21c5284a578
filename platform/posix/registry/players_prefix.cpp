/*
 * Judges a path by one stat call, which follows symbolic links, so the type and owner checked are
 * those of the link's target.
 */
#include "players_prefix.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

std::optional<std::string> why_not_players_prefix(const std::string& prefix) {
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return NO_PREFIX_DIRECTORY;
    }
    if (info.st_uid != ::getuid()) {
        return NOT_THE_PLAYERS_PREFIX;
    }
    return std::nullopt;
}

} // namespace platform::posix
