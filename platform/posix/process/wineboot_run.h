// wineboot run by the launcher before a Windows program's first start, while the player sees a
// notice that says what is happening, and waited for, no longer than its bound.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform::posix {

struct WinebootRun {
    enum class End {
        made,        // it ended with status 0
        failed,      // it ended otherwise
        not_done,    // the bound came first: it was stopped
        told_to_end, // a termination signal came, passed on to it; it has ended or was stopped
        not_started, // it could not be started
    };
    End end = End::not_started;
    int status = 0; // failed: its exit code, or 128 + the signal that ended it
    int error = 0;  // not_started: the error number of the start
    std::chrono::milliseconds took{};
    std::vector<std::string> said; // its last lines on standard error, oldest first
};

// Starts `argv` (its first word the program's path) with `environment`, its standard error a
// pipe whose bytes are passed on to the launcher's own and whose last lines are kept, and waits
// until it ends, at most `bound`. One poll waits for its end, its output, the notice's events,
// the next second (the notice counts them) and a termination signal, which the handler passes
// on to it. The pipe's end is never waited for: what wineboot starts (Wine's server and
// services) keeps it open after wineboot has ended.
WinebootRun run_wineboot(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, std::chrono::seconds bound);

} // namespace platform::posix
