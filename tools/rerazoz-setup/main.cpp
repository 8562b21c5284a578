// rerazoz-setup: runs the game's 3D set-up program again, in the install root, as the launcher
// runs it at a start without graphics settings. Like the launcher it takes no arguments but
// --version and --help.
#include "launcher/setup_program.h"
#include "program_options.h"
#include "session_frame.h"

#include <optional>

namespace {

constexpr const char* USAGE = R"(Usage: rerazoz-setup [--version | --help]

Runs the 3D set-up program of the game Rerazoz, 3d_Eriruvu_Vudozo, once, in
the game's install root, as rerazoz runs it when DATA/SETTING.HAL is missing,
and nothing else: the game's graphics chosen again. Other arguments are
ignored.

It finds the install root and Wine, and reads the settings, as rerazoz does
(see rerazoz --help), and keeps a log as rerazoz does, but of its own:
~/.local/state/rerazoz/setup.log (and setup.log.old), so that the log of a
session that failed stays. The game and the set-up run one at a time.

Exit status: 0, however the set-up program ended; 1 when a session of the
player's runs already, and this start runs nothing.

See rerazoz-setup(6).
)";

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered =
            platform::posix::answer_program_option(argc, argv, "rerazoz-setup", USAGE)) {
        return *answered;
    }
    // A log of its own, so that set-up runs after a failed session leave that session's log.
    return platform::posix::run_in_session_frame(graphics_setup_entry,
                                                 platform::posix::SETUP_LOG_NAME);
}
