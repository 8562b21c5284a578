// The display as the player left it: recorded before the first child starts and put back
// when the session ends, however it ends. Called by the platform's entry, not by the core.
#pragma once

namespace platform {

// Records the display configuration once, before the first child starts.
void record_display();
// Sets back whatever differs from the record; nothing when nothing differs or nothing was recorded.
void put_back_display();
// Bounds the rest of the process's life in time: its exit waits for the X server too.
void bound_the_exit();

} // namespace platform
