/*
 * Keeps one child's end at a time and judges such records for Wine's own failures.
 */
#include "child_end.h"

#include <utility>

namespace platform::posix {

namespace {

ChildEnd g_last;

} // namespace

void note_child_end(ChildEnd end) {
    g_last = std::move(end);
}

const ChildEnd& last_child_end() {
    return g_last;
}

bool wine_failed_at_once(const ChildEnd& end) {
    // An unknown status (-1) doesn't count, nor does a run of exactly 1000 ms.
    return !end.windows_program.empty() && end.milliseconds < WINE_FAILURE_MILLISECONDS &&
           end.status > 0 && !end.words.lines.empty() && !end.words.crashed &&
           !(end.window_watched && end.window_seen);
}

} // namespace platform::posix
