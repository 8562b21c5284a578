// The install root and the process-wide target table built from it.
#pragma once

#include <optional>
#include <string>

// The alarm shown when the install key can't be read.
inline constexpr const char* ALARM_TEXT = "No Registry- Pathes";
inline constexpr const char* ALARM_CAPTION = "Menusystem-Alarm";

// The install root: the registry value "Target", or, when the key can't be opened or the
// value is not a usable string, the current directory after the alarm has been dismissed.
// Nothing when that directory is one that other users may write and that isn't the player's
// (platform::dir_open_to_other_users): the player has been told so, and there is no root.
std::optional<std::string> read_install_root();

// Reads the install root, drops one trailing backslash and builds the target table.
// Runs once, before anything reads the table. False, with every slot of the table empty, when
// there is no root: nothing may then be started or read in the game's name.
bool init_install_paths();

// The target table's entry `index` (0 to 49), or null for an empty slot.
const char* target_path(int index);
