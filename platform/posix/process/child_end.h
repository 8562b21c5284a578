// How the last child ended, kept for the launch loop's note of a first menu run that ended at
// once: where Wine itself could not run the program, the player is told so.
#pragma once

#include "child_output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

struct ChildEnd {
    std::string program;            // the command line's first word
    std::string windows_program;    // the Windows program file given to Wine; "" for a native one
    std::uint64_t milliseconds = 0; // from its start to its end
    int status = 0;                 // as the wait gives it: 128 + a signal, -1 when unknown
    bool window_watched = false;    // the window watch followed it (see child_window_watch.h)
    bool window_seen = false;       // one of its windows was mapped, as far as the watch saw
    LastWords words;                // what it wrote last
};

// A start of a Windows program through Wine that ends this soon with an error has not got as
// far as the program: Wine's own start takes tens of milliseconds, a program that starts and
// fails its own way shows a window or a message first, or takes longer.
inline constexpr std::uint64_t WINE_FAILURE_MILLISECONDS = 1000;

void note_child_end(ChildEnd end);

// The last child's end; all empty before the first.
const ChildEnd& last_child_end();

// True for a Windows program's start through Wine that ended within WINE_FAILURE_MILLISECONDS
// with a status other than 0 and no window, where Wine told of a failure of its own and not of
// the program's crash. A program that Wine did run can end as soon on its own (a crash, a
// missing file of its own, a screen mode it could not set) and say nothing of Wine. Where the
// watch does not run (a desktop that keeps the backdrop below the children), the window is not
// known, and the rest tells it.
bool wine_failed_at_once(const ChildEnd& end);

} // namespace platform::posix
