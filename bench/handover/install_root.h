// The install root the hand-over bench plays in: the children under their game names, the
// two profile files, the graphics settings file (so no set-up run), and a registry file
// that names the root.
#pragma once

#include <string>
#include <vector>

// The children's kind: the native bench child, or the Windows one that Wine runs.
enum class ChildKind { native, windows };

struct InstallRoot {
    std::string root;                       // the install root, a native absolute path
    std::string registry_file;              // for RERAZOZ_REGISTRY
    std::string menu_system_file;           // DATA/VT_MENUSYSTEM.INI
    std::string log_file;                   // the hand-over log the children append to
    std::string child_menu_system_file;     // the two and the root as the children name
    std::string child_log_file;             // them: for a Windows child, Windows paths on
    std::string child_root;                 // drive Z:
    std::string menu_command;               // as the baseline starts the menu
    std::vector<std::string> game_commands; // as the launcher builds them, one per game mode
};

// Lays the install root out in `work` (created if missing), with `child` copied in as each of
// the game's programs: for a native child under the names the launch loop starts them by, for
// a Windows child as MYMENU.EXE and GAMEPROJECT.EXE without execute bits, as a copy of a
// Windows install has them. The baseline's commands spell each program's file as the
// launcher does when it hands a Windows program to Wine. Returns false, with `error` set,
// when anything fails.
bool lay_out_install_root(const std::string& work, const std::string& child, ChildKind kind,
                          InstallRoot& out, std::string& error);

// Puts the menu-system file back as every run starts from it and empties the log.
bool reset_for_run(const InstallRoot& install, std::string& error);

// The profile value as a run left it, read with the project's engine (for the checks).
std::string menu_system_value(const InstallRoot& install, const char* key);
