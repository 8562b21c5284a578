// Whether the launcher makes a Wine prefix before a Windows program's first start through Wine.
// Wine makes a missing prefix itself, but then behind the backdrop and in silence, with a
// dialog that some desktops hide under it; the launcher makes it instead, telling the player.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform::posix {

enum class PrefixNeed {
    ready,         // it has its machine hive, system.reg: made already
    make,          // missing, or a directory of the player's own without system.reg
    left_to_wine,  // not a directory the player owns (Wine refuses it), or not to be looked at
    root_elsewhere // missing, and the player is root in a folder of another user's
};

struct PrefixCheck {
    PrefixNeed need = PrefixNeed::left_to_wine;
    // For root_elsewhere: the folder the prefix would be made in.
    std::string holder;
};

// What the prefix `prefix` needs before a start by the player `uid` (getuid(), whose the
// prefix must be, as Wine checks). A prefix that root makes is root's: in another user's folder
// (root with a player's HOME, from sudo) it would be a folder that player can't use, and the
// launcher makes none there.
PrefixCheck check_wine_prefix(const std::string& prefix, uid_t uid);

} // namespace platform::posix
