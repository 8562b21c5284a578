// The settings' Desktop: the game's Windows programs in a Wine desktop of a given size.
//
// Wine puts every program of a prefix into a desktop of its own when the prefix's registry
// says so: HKCU\Software\Wine\Explorer "Desktop" names the desktop, and
// HKCU\Software\Wine\Explorer\Desktops holds its size under that name. The launcher sets both
// for the session, before its first Windows program, and puts back what was there at the
// session's end, with `WINE reg`, so each program is started as always and waited for as
// always. (Started as "wine explorer /desktop=NAME,WxH PROGRAM" instead, the launcher would
// wait for explorer, which Wine 8 leaves hanging at its end once a program has changed the
// screen mode inside it, and a second longer after every program otherwise.)
//
// What was there is noted in the state directory first, so that a session that could not put
// it back (killed, or the machine gone down) is put back at the next session's first Windows
// program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

struct Settings;

// The name under which the game's desktop is kept in the prefix.
inline constexpr const char* WINE_DESKTOP_NAME = "rerazoz";

// The values the desktop keys hold in a prefix: nothing for one that is not there.
struct DesktopKeys {
    std::optional<std::string> desktop; // Explorer "Desktop"
    std::optional<std::string> size;    // Explorer\Desktops "rerazoz"
    bool operator==(const DesktopKeys&) const = default;
};

// The desktop keys as the prefix's user.reg holds them.
DesktopKeys read_desktop_keys(const std::string& prefix);

// The `reg` commands (each the words after "WINE") that give the prefix `to` in place of
// `from`, in order; none when they are the same.
std::vector<std::vector<std::string>> desktop_key_commands(const DesktopKeys& from,
                                                           const DesktopKeys& to);

// Before a Windows program starts: puts back what an earlier session left noted (the first
// time), then, when the settings in effect ask for a Desktop, sets the keys in the prefix the
// children run in through `wine`, once in the session. True when the keys are set; the
// program then starts inside the desktop, as any other does.
bool hold_wine_desktop(const Settings& in_effect, const std::string& wine);

// At the session's end, however it ends: puts back what the session set, and forgets the note.
void put_back_wine_desktop();

// Forgets what this session set and looked at, for a new session in the same process.
void forget_wine_desktop();

} // namespace platform::posix
