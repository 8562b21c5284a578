// The boxes the player sees on Linux: the registry alarm, the "Wine is needed" box and the box
// that says why a session could not play. One service, so that each box looks and answers the
// same, and a session shows at most one of them. A box shows its words in the player's
// language; the log keeps them in English.
#pragma once

#include "player_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// A box's words: its title and its lines, without the log's.
struct BoxText {
    PlayerText title;
    std::vector<PlayerText> lines;
};

// Shows a modal box titled `title` with `lines` (a few short ones: what happened, what to do,
// a detail) and the session log's path below them, and returns once the player has dismissed
// it (Return, Enter, Escape, Space, a click on OK, a close request). Returns false at once,
// having shown nothing, when there is no display, or when the session has shown its one box
// already. The log gets the box's title, in English.
bool show_player_box(const PlayerText& title, const std::vector<PlayerText>& lines);

// `text` cut at each '\n' into the lines of a box, the same in every language.
std::vector<PlayerText> lines_of(std::string_view text);

// True once a box has been shown in this session.
bool player_box_shown();

// The box asked for last, shown or not (no display, or a box shown already); empty while none
// was. For the tests, which have no display to read a box from.
const BoxText& last_asked_box();

// Forgets that a box was shown, for a new session in the same process.
void forget_shown_box();

// The line that names the session log; empty when the session has none.
PlayerText log_file_line();

} // namespace platform::posix
