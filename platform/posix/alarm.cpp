// The registry alarm on Linux: a message box where a display exists, else one line on
// standard error. Below the alarm's own text, the box names the stores looked in and the step
// that mends it most often, as a player without a registry can't guess them.
#include "fault_texts.h"
#include "platform.h"
#include "player_box.h"
#include "standard_error.h"
#include "termination.h"

#include <string>
#include <vector>

namespace platform {

void show_alarm_box(const char* text, const char* caption) {
    if (trace_enabled()) {
        write_trace_line(posix::stores_looked_in_line());
    }
    std::vector<std::string> lines = posix::lines_of(text ? text : "");
    const std::vector<std::string> help = posix::registry_alarm_lines();
    lines.insert(lines.end(), help.begin(), help.end());
    if (!posix::show_player_box(caption ? caption : "Error", lines)) {
        // The launcher's own text, shown as the box would show it, line breaks included.
        posix::write_standard_error(std::string(caption ? caption : "Error") + ": " +
                                    (text ? text : "") + "\n");
    }
    // A signal takes the box away as the player's answer would, and the core can't tell the
    // two apart: a launcher told to end ends here, before start-up writes to the menu-system
    // file of the directory it stands in and covers the screen.
    posix::end_if_told_to();
}

} // namespace platform
