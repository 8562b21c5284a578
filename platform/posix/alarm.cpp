// The registry alarm on Linux: a message box where a display exists, else one line on
// standard error. The alarm's own caption and text stay as they are in every language; below
// them the box says what kept the launcher from its key and the step that mends it, as a player
// without a registry can't guess them, and the log names the stores looked in.
#include "alarm_texts.h"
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
    std::vector<posix::PlayerText> lines = posix::lines_of(text ? text : "");
    const std::vector<posix::PlayerText> help = posix::registry_alarm_lines();
    lines.insert(lines.end(), help.begin(), help.end());
    if (!posix::show_player_box(std::string(caption ? caption : "Error"), lines)) {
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
