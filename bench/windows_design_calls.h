// The calls that the launcher's design makes around its children, made bare for the floor of
// the Windows build's hand-over (rrz-bench-windows-floor --design-calls): the registry read,
// the profile reads and writes, the changes of directory and the backdrop window, each with
// the arguments the launcher passes, in the order it makes them, their results unlooked at.
// Any launcher that reads its keys afresh through the profile API and covers the screen
// makes at least these; what rerazoz.exe spends above them is its own.
#pragma once

#include <string>

namespace design_calls {

// The files and the directory that the design derives from the install root.
struct Paths {
    std::string menu_system; // DATA\VT_MENUSYSTEM.INI
    std::string campaign;    // DATA\VT_CAMPAIGN.INI
    std::string settings;    // DATA\SETTING.HAL
    std::string base;        // the root and one backslash
};

// Start-up before the first menu: the install root from the registry's "Target", "Call_to" =
// "Start", the backdrop window (a registered class, a full-screen WS_POPUP window shown and
// updated) and the open test of the graphics settings file. False when the install key gives
// no root, as the floor has no fallback of its own.
bool start_up(Paths& paths);

// Before every child: the change to the base directory.
void enter_base(const Paths& paths);

// After a menu: "Restart" and "Ends_in".
void after_menu(const Paths& paths);

// Before a game, after enter_base: the four keys of the campaign file.
void read_campaign(const Paths& paths);

// After a game whose outcome was "OK": "Ends_in", the change to the base directory and the
// write of `call_to`.
void after_game(const Paths& paths, const char* call_to);

} // namespace design_calls
