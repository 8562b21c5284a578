// The display as the player left it: recorded before the first child starts and put back
// when the session ends, however it ends. Called by the platform's entry, not by the core.
#pragma once

namespace platform {

// Records the display configuration once, before the first child starts.
void record_display();
// Sets back whatever differs from the record; nothing when nothing differs or nothing was recorded.
void put_back_display();

} // namespace platform
