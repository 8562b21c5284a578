#include "termination.h"

#include "display.h"
#include "platform.h"
#include "screen_saver.h"
#include "session_log.h"
#include "termination_signals.h"
#include "wine_desktop.h"

#include <string>

namespace platform::posix {

void end_if_told_to() {
    const int signal = termination_signal();
    if (signal == 0) {
        return;
    }
    if (platform::trace_enabled()) {
        platform::write_trace_line("told to end by signal " + std::to_string(signal));
    }
    release_screen_saver();
    put_back_wine_desktop();
    put_back_display();
    flush_session_log();
    end_by_signal(signal);
}

} // namespace platform::posix
