// The display service on Linux: the X server's RandR configuration (every CRTC's mode,
// place, rotation, outputs and gamma ramp, and the screen size).
#include "display.h"

#include "display_session.h"
#include "platform.h"
#include "session_log.h"
#include "termination_signals.h"
#include "x_answer_bound.h"

namespace platform {

using posix::x11::XAnswerBound;

// A session can't go on without the connection the record leaves in the middle of a call:
// the backdrop window would wait on it next.
void record_display() {
    const XAnswerBound bound("display", ", nothing recorded");
    posix::display::record();
}

// Bounded for its own length only: a box may follow, which waits for the player, not the server.
void put_back_display() {
    // A bound that runs out ends the process from a signal handler, which can't write the log:
    // what the session gathered so far is in the file before the wait on the server begins.
    posix::flush_session_log();
    const XAnswerBound bound("display", " without the put-back");
    posix::display::put_back();
}

// The exit closes the X connection, which waits for the server as well.
void bound_the_exit() {
    posix::bound_the_end(posix::X_ANSWER_SECONDS,
                         posix::x11::no_answer_line("display", " without closing its display"),
                         posix::x11::told_again_line("display"));
}

} // namespace platform
