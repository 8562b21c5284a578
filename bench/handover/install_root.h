// The install root the hand-over bench plays in: the children under their game names, the
// two profile files, the graphics settings file (so no set-up run), and a registry file
// that names the root.
#pragma once

#include <string>
#include <vector>

struct InstallRoot {
    std::string root;                       // the install root, a native absolute path
    std::string registry_file;              // for RERAZOZ_REGISTRY
    std::string menu_system_file;           // DATA/VT_MENUSYSTEM.INI
    std::string log_file;                   // the hand-over log the children append to
    std::string menu_command;               // as the launcher starts the menu
    std::vector<std::string> game_commands; // as the launcher builds them, one per game mode
};

// Lays the install root out in `work` (created if missing), with `child` copied in as
// each of the game's programs. Returns false, with `error` set, when anything fails.
bool lay_out_install_root(const std::string& work, const std::string& child, InstallRoot& out,
                          std::string& error);

// Puts the menu-system file back as every run starts from it and empties the log.
bool reset_for_run(const InstallRoot& install, std::string& error);

// The profile value as a run left it, read with the project's engine (for the checks).
std::string menu_system_value(const InstallRoot& install, const char* key);
