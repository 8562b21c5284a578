// The Linux program entry: hands the launcher what WinMain would get on Windows.
#include "platform.h"
#include "program_options.h"
#include "session_frame.h"

#include <optional>
#include <string>

namespace {

// SW_SHOWDEFAULT: the process that starts the launcher decides how its window is shown.
constexpr int SHOW_DEFAULT = 10;

// A raw string: line breaks and indentation are printed as typed, so the text starts right behind
// the opening bracket.
constexpr const char* USAGE = R"(Usage: rerazoz [--version | --help]

Starts the game Rerazoz: covers the screen with a black backdrop and runs the
game's own programs one after another in its install root: the 3D set-up
program when DATA/SETTING.HAL is missing, then the menu and the missions it
chooses; Windows programs through Wine. Other arguments are ignored.

The install root is the value "Target" of the key
HKEY_LOCAL_MACHINE\Software\Zadorive\Rerazoz in the first store found:
$RERAZOZ_REGISTRY, $XDG_CONFIG_HOME/rerazoz/rerazoz.reg,
/etc/rerazoz/rerazoz.reg, the Wine prefix's system.reg.

Environment:
  RERAZOZ_REGISTRY  the registry file to read (set but empty: none at all)
  WINEPREFIX        the Wine prefix read, where Wine runs the game (~/.wine)
  RERAZOZ_WINE      the Wine program (default: wine along PATH)
  RERAZOZ_TRACE     when set, one line per step on standard error
  DISPLAY           the X display of the backdrop and of the boxes
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the language of the boxes
  XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR: where the files below are

Files:
  ~/.config/rerazoz/rerazoz.reg       the player's registry file
  /etc/rerazoz/rerazoz.reg            the registry file of every player
  ~/.config/rerazoz/settings.ini      the player's settings: the Wine, its
                                      prefix, a wrapper, a Wine desktop
  /etc/rerazoz/settings.ini           the settings of every player
  ~/.local/state/rerazoz/session.log  the session's log (and session.log.old)
  ~/.local/state/rerazoz/refused.log  the starts refused while a session ran
  $XDG_RUNTIME_DIR/rerazoz/session.lock
                                      one session at a time (without
                                      XDG_RUNTIME_DIR: beside the log)

Exit status: 0, however the game's programs ended; 1 when a session of the
player's runs already, and this start plays nothing.

See rerazoz(6).
)";

} // namespace

// Options that only print are answered first; what remains is joined into one command line and
// passed to the launcher inside the session frame, whose result is the exit status.
int main(int argc, char** argv) {
    // Returning here keeps such a start out of the session frame altogether.
    if (const std::optional<int> answered =
            platform::posix::answer_program_option(argc, argv, "rerazoz", USAGE)) {
        return *answered;
    }
    // Like WinMain's command line, the tail leaves out the program's name. Arguments are joined by
    // single spaces without quotes, so `a "b c"` arrives as `a b c`; with no arguments it is an
    // empty string, not null.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            tail += ' ';
        }
        tail += argv[i];
    }
    // The lambda refers to `tail` in this frame, so it must run before main returns. There is no
    // module handle to pass on Linux, hence the null.
    return platform::posix::run_in_session_frame(
        [&tail] { return launcher_entry(nullptr, tail.c_str(), SHOW_DEFAULT); });
}
