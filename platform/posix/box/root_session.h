// A session started as root for another user's game: with `sudo` (which keeps HOME unless
// told -H) or `sudo -E`, the launcher runs as root in the player's home, where Wine refuses
// the player's prefix and root makes files the player can't change. Root in its own home, with
// its own prefix, is a player like any other.
#pragma once

namespace platform::posix {

// True when the effective user is root and HOME, or the Wine prefix (WINEPREFIX, else
// ~/.wine), belongs to another user.
bool started_as_root_for_another_user();

} // namespace platform::posix
