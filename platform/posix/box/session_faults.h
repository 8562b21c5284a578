// Why a session could not play, noted where the failure happens and told to the player in one
// box at the session's end. The box waits for the end, not the failure, so that the session
// runs as it would without it: a box up in the middle of the launch loop would make the child
// that failed look like one that ran a while.
#pragma once

#include "player_box.h"

#include <string>
#include <vector>

namespace platform::posix {

// The faults that get the box, the most fundamental first: a fault further down is often a
// consequence of one above it (no root, so no DATA and no menu program), and the box names
// the cause.
enum class SessionFault {
    install_root,      // the install root that the registry names can't be entered
    data_folder,       // the menu-system file can't be written: DATA missing or unwritable
    damaged_program,   // a Windows program that can't be loaded, or a file named as one that
                       // is no program
    menu_not_started,  // the menu program can't be found or started on the first menu run
    setup_not_started, // the graphics set-up could not start the set-up program
    wine_failed,       // Wine ended at once on the first menu run, before the program ran
    spinning_loop,     // the spinning-loop guard ended the launch loop
};

// Notes `fault`, with the box's title and lines, unless one of that kind is noted already;
// true when it was not. `notice` is the line for standard error at the session's end, for a
// failure that wrote none where it happened (the platform layer serves other programs too,
// which must not print the launcher's notices); empty when it did.
bool note_session_fault(SessionFault fault, const PlayerText& title,
                        const std::vector<PlayerText>& lines, const std::string& notice);

// At the session's end: one notice line for each fault noted without one, then the box of the
// most fundamental fault, unless the session has shown a box already or is ending because it
// was told to. In a session started as root for another user, the box says that first: it is
// the likeliest cause. Returns once the box is dismissed; false, having shown none, when there
// was nothing to show or no display to show it on.
bool tell_session_faults();

// The box that the session's end would show for the faults noted so far; its title is empty
// while none is noted.
BoxText session_box();

// Forgets every fault noted, for a new session in the same process.
void forget_session_faults();

} // namespace platform::posix
