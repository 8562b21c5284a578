/*
 * Builds the two lines XAnswerBound hands to WaitBound in advance; `what` is joined straight after
 * "ends", so it has to bring its own leading space or punctuation.
 */
#include "x_answer_bound.h"

#include "standard_error.h"

namespace platform::posix::x11 {

std::string no_answer_line(const std::string& part, const std::string& what) {
    return trace_line_text(part + ": the X server gave no answer for " +
                           std::to_string(X_ANSWER_SECONDS) + " s: the launcher ends" + what);
}

std::string told_again_line(const std::string& part) {
    return trace_line_text(
        part + ": told to end again: the launcher ends without waiting for the X server");
}

} // namespace platform::posix::x11
