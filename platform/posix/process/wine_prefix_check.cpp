/*
 * Decides what a prefix needs from stat calls alone, changing nothing. It looks at the machine
 * hive, then the prefix, then for root the folder above, and stops at the first answer.
 */
#include "wine_prefix_check.h"

#include "held_directory.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform::posix {

PrefixCheck check_wine_prefix(const std::string& prefix, uid_t uid) {
    struct stat info {};
    if (::stat((prefix + "/system.reg").c_str(), &info) == 0) {
        return {PrefixNeed::ready, {}};
    }
    if (::stat(prefix.c_str(), &info) == 0) {
        const bool players = S_ISDIR(info.st_mode) && info.st_uid == uid;
        return {players ? PrefixNeed::make : PrefixNeed::left_to_wine, {}};
    }
    // This errno comes from the stat of the prefix. Anything but ENOENT, such as EACCES, doesn't
    // show that it is missing.
    if (errno != ENOENT) {
        return {PrefixNeed::left_to_wine, {}};
    }
    if (uid == 0) {
        const std::string holder = parent_of(prefix);
        struct stat holding {};
        if (::stat(holder.c_str(), &holding) == 0 && holding.st_uid != 0) {
            return {PrefixNeed::root_elsewhere, holder};
        }
    }
    // Where the folder above is missing too, Wine says so itself, and the box shows it.
    return {PrefixNeed::make, {}};
}

} // namespace platform::posix
