#include "screen_saver.h"

#include "bus_hold.h"
#include "platform.h"
#include "saver_suspend.h"

#include <string>

namespace platform::posix {

namespace {

enum class Hold { not_yet, held, let_go };
Hold g_hold = Hold::not_yet;

void trace(const std::string& line) {
    if (!line.empty() && platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

} // namespace

void hold_screen_saver() {
    if (g_hold != Hold::not_yet) {
        return;
    }
    g_hold = Hold::held;
    trace(screen_saver::hold_over_session_bus());
    trace(x11::suspend_x_screen_saver(true));
}

void release_screen_saver() {
    if (g_hold != Hold::held) {
        return;
    }
    g_hold = Hold::let_go;
    trace(screen_saver::release_over_session_bus());
    trace(x11::suspend_x_screen_saver(false));
}

} // namespace platform::posix
