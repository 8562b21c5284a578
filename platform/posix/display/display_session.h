// The record of the display at start-up and its put-back at the end of the session, on
// X11 through RandR; the platform's display seam calls these.
#pragma once

namespace platform::posix::display {

// Records the configuration once; later calls do nothing.
void record();

// Sets back what differs from the record, once; nothing without a record.
void put_back();

} // namespace platform::posix::display
