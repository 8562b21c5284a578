// The bound on a wait for the X server's answer (X_ANSWER_SECONDS, termination_signals.h), with
// the lines that name the part of the launcher that waited.
#pragma once

#include "termination_signals.h"

#include <string>

namespace platform::posix::x11 {

// The line for the end when the time is up, "PART: the X server gave no answer for 5 s: the
// launcher ends" and `what`, and the one for a second signal meanwhile; made in advance, as the
// end comes from a signal handler (so only standard error has them, and only with the trace).
std::string no_answer_line(const std::string& part, const std::string& what);
std::string told_again_line(const std::string& part);

// While it lives, the X calls of `part` (the trace's name for it: "display", "box",
// "backdrop") wait at most X_ANSWER_SECONDS for the server, as WaitBound tells.
class XAnswerBound {
  public:
    XAnswerBound(const std::string& part, const std::string& what)
        : bound_(X_ANSWER_SECONDS, no_answer_line(part, what), told_again_line(part)) {}

  private:
    WaitBound bound_;
};

} // namespace platform::posix::x11
