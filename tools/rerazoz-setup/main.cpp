// rerazoz-setup: runs the game's 3D set-up program again, in the install root, as the launcher
// runs it at a start without graphics settings. Like the launcher it takes no arguments.
#include "launcher/setup_program.h"
#include "session_frame.h"

int main() {
    return platform::posix::run_in_session_frame(graphics_setup_entry);
}
