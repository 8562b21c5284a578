// The install root and the process-wide target table built from it.
#pragma once

#include <string>

// The alarm shown when the install key can't be read.
inline constexpr const char* ALARM_TEXT = "No Registry- Pathes";
inline constexpr const char* ALARM_CAPTION = "Menusystem-Alarm";

// The install root: the registry value "Target", or, when the key can't be opened or the
// value is not a usable string, the current directory after the alarm has been dismissed.
std::string read_install_root();

// Reads the install root, drops one trailing backslash and builds the target table.
// Runs once, before anything reads the table.
void init_install_paths();

// The target table's entry `index` (0 to 49), or null for an empty slot.
const char* target_path(int index);
