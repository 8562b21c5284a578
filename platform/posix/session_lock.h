// One session at a time per player: the lock that the launcher and the graphics set-up take
// before their session begins, and what a start that meets another session's lock says.
#pragma once

namespace platform::posix {

// Takes the player's session lock for the rest of the process's life. Called before the
// session log is opened: a start refused while a session runs must leave that session's log
// where it is. False where a session of the player's holds the lock: the start has been told
// on standard error and in the log of refused starts, and ends at once, playing nothing.
// True otherwise, whether or not a lock could be had.
bool take_session_lock();

// Where no lock could be had (no directory for it, a thing at the lock's name that is not the
// player's own file, a file system without locks): one notice, which reaches the session log
// once that is open. The session plays without the lock: refusing it would let whoever put
// that thing there keep the player from the game.
void tell_if_no_session_lock();

} // namespace platform::posix
