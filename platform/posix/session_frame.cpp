#include "session_frame.h"

#include "child_output.h"
#include "display.h"
#include "screen_saver.h"
#include "session_faults.h"
#include "session_lock.h"
#include "session_log.h"
#include "settings_report.h"
#include "standard_streams.h"
#include "termination.h"
#include "termination_signals.h"
#include "trace.h"
#include "wine_desktop.h"

#include <csignal>

namespace platform::posix {

namespace {

// A start that met another session of the player's played nothing: reporting it as a session
// that played (0) would report a failure as success.
constexpr int REFUSED_START_STATUS = 1;

} // namespace

int run_in_session_frame(const std::function<int()>& session, std::string_view log_name) {
    // Before any descriptor is opened, so that none can take the number of a closed stream.
    fill_closed_standard_streams();
    // A write to standard error or to the display whose reader has gone then fails with EPIPE,
    // which the writers ignore, instead of ending the program in the middle of a session.
    // Children start with every signal at its default (see process.cpp).
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a write beyond the file-size limit (ulimit -f) fails with EFBIG, which the log
    // and the profile writes answer as any failed write, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the log is opened, which would move the running session's log aside.
    if (!take_session_lock()) {
        return REFUSED_START_STATUS;
    }
    // The desktop as the player left it is put back at the session's end, whatever way the
    // session ends: its normal end, a failure of the program's own, or a signal to end.
    catch_termination_signals();
    // Before anything traces, so that the log has the session from its first line.
    open_session_trace(log_name);
    tell_if_no_session_lock();
    // The settings' lines follow the log's first; a setting that can't be used is told here,
    // before the session plays with what the player did not ask for.
    tell_session_settings();
    record_display();
    const int status = session();
    // What the children's processes still write is read up to here; from now on they find no
    // reader, and the session's end waits for none of them.
    close_child_output();
    release_screen_saver();
    put_back_wine_desktop();
    put_back_display();
    end_if_told_to();
    // On the player's own desktop again, the one box that says why nothing could be played.
    tell_session_faults();
    // A signal takes the box away as the player's answer would; the launcher ends by it, as
    // it does wherever else it is told to end (the display has been put back already).
    end_if_told_to();
    flush_session_log();
    bound_the_exit();
    return status;
}

} // namespace platform::posix
