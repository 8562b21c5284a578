// The boxes the player sees on Linux: the registry alarm, the "Wine is needed" box and the box
// that says why a session could not play. One service, so that each box looks and answers the
// same, and a session shows at most one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// Shows a modal box titled `title` with `lines` (a few short ones: what was wrong, where it
// was looked for, what to do) and the session log's path below them, and returns once the
// player has dismissed it (Return, Enter, Escape, Space, a click on OK, a close request).
// Returns false at once, having shown nothing, when there is no display, or when the session
// has shown its one box already.
bool show_player_box(const std::string& title, const std::vector<std::string>& lines);

// `text` cut at each '\n' into the lines of a box.
std::vector<std::string> lines_of(std::string_view text);

// True once a box has been shown in this session.
bool player_box_shown();

// Forgets that a box was shown, for a new session in the same process.
void forget_shown_box();

// The line that names the session log, or "" when the session has none.
std::string log_file_line();

} // namespace platform::posix
