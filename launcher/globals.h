// The launcher globals: written once by start-up, only read afterwards.
#pragma once

#include <cstddef>
#include <string>

// The data directory followed by "VT_CAMPAIGN.INI".
extern std::string g_campaign_file_path;
// The data directory followed by "VT_MENUSYSTEM.INI".
extern std::string g_menu_system_file_path;
// The target table's PATH_BASE entry: the install root and one backslash.
extern std::string g_base_directory;

// Every value is read from a profile file with this size, so at most 238 characters.
inline constexpr std::size_t PROFILE_VALUE_SIZE = 239;
