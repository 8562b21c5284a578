// The settings that can't be used: a session with one of them starts none of the game's
// programs, rather than quietly playing with another Wine, prefix or command than the player
// asked for.
#pragma once

#include "player_text.h"
#include "settings.h"

#include <string>
#include <vector>

namespace platform::posix {

struct BadSetting {
    std::string name; // "[Wine] Desktop", "[Environment] 1FOO"
    Setting setting;
    // The end of a sentence that begins with the value: "is not ...", in English and in the
    // player's language.
    PlayerText why;
};

// The settings in effect (see in_effect) that can't be used, in the order of Key, then of
// [Environment]. Only the files' values are judged; the environment's are taken as the
// launcher always took them.
//   Program   a program that can be run: a name found along PATH, or a path from "/" or "~/"
//   Prefix    a directory of the player's own, from "/" or "~/"
//   Desktop   WIDTHxHEIGHT, each from 1 to 32767
//   Wrapper   shell words (see split_shell_words) whose first names a program, as Program
//   [Environment] names: a letter or "_", then letters, digits and "_"; not one of the
//             variables that [Wine] sets (WINEPREFIX, WINEDLLOVERRIDES, RERAZOZ_WINE)
std::vector<BadSetting> bad_settings(const Settings& in_effect);

// The width and height of a Desktop value that bad_settings takes; false for any other.
bool desktop_size(const std::string& value, int& width, int& height);

} // namespace platform::posix
