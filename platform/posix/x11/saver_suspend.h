// The X server's own screen saver, and its power saving (DPMS), held off while the game's
// programs run: the MIT-SCREEN-SAVER extension's suspend (version 1.1), from libXss loaded at
// run time. The server ends a suspension with the connection that asked for it, so a launcher
// that dies lets go as well. The header holds no X type, so that the screen saver service
// includes it in every build.
#pragma once

#include <string>

namespace platform::posix::x11 {

// Suspends the screen saver (true) or lets it go (false) on the launcher's display. The
// trace's line of what came of it; nothing where there is no display, or where nothing was
// suspended to let go.
std::string suspend_x_screen_saver(bool suspend);

} // namespace platform::posix::x11
