// The Linux program entry: hands the launcher what WinMain would get on Windows.
#include "display.h"
#include "platform.h"
#include "session_faults.h"
#include "session_log.h"
#include "standard_streams.h"
#include "termination.h"
#include "termination_signals.h"
#include "trace.h"

#include <csignal>
#include <string>

namespace {

// SW_SHOWDEFAULT: the process that starts the launcher decides how its window is shown.
constexpr int SHOW_DEFAULT = 10;

} // namespace

int main(int argc, char** argv) {
    // Before any descriptor is opened, so that none can take the number of a closed stream.
    platform::posix::fill_closed_standard_streams();
    // A write to standard error or to the display whose reader has gone then fails with EPIPE,
    // which the writers ignore, instead of ending the launcher in the middle of a session.
    // Children start with every signal at its default (see process.cpp).
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a write beyond the file-size limit (ulimit -f) fails with EFBIG, which the log
    // and the profile writes answer as any failed write, instead of ending the launcher.
    std::signal(SIGXFSZ, SIG_IGN);
    // The desktop as the player left it is put back at the session's end, whatever way the
    // session ends: the loop's end, a failure of the launcher's own, or a signal to end.
    platform::posix::catch_termination_signals();
    // Before anything traces, so that the log has the session from its first line.
    platform::posix::open_session_trace();
    platform::record_display();
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            tail += ' ';
        }
        tail += argv[i];
    }
    const int status = launcher_entry(nullptr, tail.c_str(), SHOW_DEFAULT);
    platform::put_back_display();
    // On the player's own desktop again, the one box that says why nothing could be played.
    platform::posix::tell_session_faults();
    platform::posix::flush_session_log();
    platform::posix::end_if_told_to();
    return status;
}
