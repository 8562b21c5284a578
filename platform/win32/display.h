// The desktop as the player left it: the screen modes and gamma ramps of every display device,
// recorded before the session's first child and set back once the session is over, since a
// game that changes them may end, or crash, without setting them back. Called by the
// program's entry around the launcher, not by the launcher itself.
#pragma once

namespace platform {

// Records the display configuration once, before the first child starts.
void record_display();
// Sets back whatever differs from the record; nothing when nothing differs or nothing was recorded.
void put_back_display();

} // namespace platform
