// The words below "No Registry- Pathes" on Linux, which stays the box's first line, as its
// caption stays "Menusystem-Alarm", in every language: what kept the launcher from its install
// key, in the player's words, and the one step that mends it. Where it looked stays in the log.
#pragma once

#include "player_text.h"

#include <string>
#include <vector>

namespace platform::posix {

// What happened and what to do, for the stores the last search looked in.
std::vector<PlayerText> registry_alarm_lines();

// The stores looked in for the install key, in order, with what each held, on one line for
// the log.
std::string stores_looked_in_line();

// What a session started as root for another user is told: that it was, and to start the game
// as the player's own user, with why.
std::vector<PlayerText> started_as_root_lines();

} // namespace platform::posix
