// The end of a session whose launcher was told to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT).
#pragma once

namespace platform::posix {

// When a termination signal has come: puts the display back and ends the launcher by that
// signal. Called where no child runs: after the wait for one, and before the start of one.
void end_if_told_to();

} // namespace platform::posix
