#include "launcher/setup_program.h"

#include "launcher/base_directory.h"
#include "launcher/run_and_wait.h"
#include "paths/install_paths.h"
#include "paths/path_table.h"
#include "platform.h"
#include "trace/trace.h"

#include <string>

int run_setup_program() {
    enter_base_directory();
    const int started = run_and_wait(SETUP_COMMAND_LINE);
    // Entered again although nothing of the launcher's changed it: keep this second call.
    enter_base_directory();
    return started;
}

int graphics_setup_entry() {
    if (!init_install_paths()) {
        return 0; // no root to run from, and the player has been told why
    }
    set_base_directory(target_path(PATH_BASE));
    trace("graphics set-up asked for: running the set-up program");
    if (run_setup_program() == 0) {
        // Where the launcher goes on to its menu, this entry has nothing else to show: the
        // player is told why, as the launcher tells a menu program that can't be started.
        notice(std::string("the graphics set-up \"") + SETUP_COMMAND_LINE +
               "\" did not start (looked for in the install root \"" + base_directory_as_root() +
               "\" and along PATH)");
        platform::note_loop_fault(platform::LoopFault::setup_not_started, SETUP_COMMAND_LINE);
    }
    return 0;
}
