// The screen saver held off while the game's programs run, as games hold it off: the demo mode
// plays for minutes with no input, and a mission may too. Called by the process service at a
// child's start and by the session's end, not by the core.
#pragma once

namespace platform::posix {

// Holds the screen saver off from now on, once for the session: the desktop's over the session
// bus, the X server's own through its screen saver extension. Where neither is there, or a bus
// doesn't answer within its bound, the session goes on as without: one line in the trace.
void hold_screen_saver();

// Lets go of the hold, at the session's end and before an end by a signal; nothing where none
// was taken. A launcher that dies without it lets go all the same: the bus and the X server
// drop what a connection asked for when it closes.
void release_screen_saver();

} // namespace platform::posix
