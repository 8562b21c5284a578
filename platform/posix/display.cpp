// The display service on Linux: the X server's RandR configuration (every CRTC's mode,
// place, rotation, outputs and gamma ramp, and the screen size).
#include "display.h"

#include "display_session.h"
#include "platform.h"
#include "session_log.h"
#include "standard_error.h"
#include "termination_signals.h"

#include <string>

namespace platform {
namespace {

// The line for the end, made in advance: the end comes from a signal handler, which can't add
// to the session log, so only standard error has it, and only with the trace asked for.
std::string end_line(const std::string& why) {
    return posix::trace_line_text("display: " + why);
}

std::string no_answer_line(const std::string& what) {
    return end_line("the X server gave no answer for " + std::to_string(posix::X_ANSWER_SECONDS) +
                    " s: the launcher ends" + what);
}

std::string told_again_line() {
    return end_line("told to end again: the launcher ends without waiting for the X server");
}

} // namespace

// A session can't go on without the connection the record leaves in the middle of a call:
// the backdrop window would wait on it next.
void record_display() {
    const posix::WaitBound bound(posix::X_ANSWER_SECONDS, no_answer_line(", nothing recorded"),
                                 told_again_line());
    posix::display::record();
}

// Bounded for its own length only: a box may follow, which waits for the player, not the server.
void put_back_display() {
    // A bound that runs out ends the process from a signal handler, which can't write the log:
    // what the session gathered so far is in the file before the wait on the server begins.
    posix::flush_session_log();
    const posix::WaitBound bound(posix::X_ANSWER_SECONDS, no_answer_line(" without the put-back"),
                                 told_again_line());
    posix::display::put_back();
}

// The exit closes the X connection, which waits for the server as well.
void bound_the_exit() {
    posix::bound_the_end(posix::X_ANSWER_SECONDS, no_answer_line(" without closing its display"),
                         told_again_line());
}

} // namespace platform
