// The troubleshooting trace and the player's notices on Linux: lines on standard error and in
// the session log. One function, send_line, decides where each line goes.
#include "trace.h"

#include "log_location.h"
#include "path_mapping.h"
#include "platform.h"
#include "session_log.h"
#include "session_start.h"
#include "settings.h"
#include "standard_error.h"
#include "terminal_text.h"
#include "wine_prefix.h"
#include "wine_route.h"
#include "wine_version.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

// Whether the player asked for the trace: read once when the session's trace opens, as every
// line asks and nothing in the session changes the environment; read afresh before that.
std::optional<bool> g_trace_asked;

bool trace_asked() {
    return g_trace_asked ? *g_trace_asked : std::getenv("RERAZOZ_TRACE") != nullptr;
}

enum class Line {
    trace,  // standard error when the player asked for the trace; the log always
    notice, // standard error and the log, always; written out at once, as the player may
            // look for it while the session goes on
};

void send_line(Line kind, const std::string& line) {
    if (kind == Line::notice || trace_asked()) {
        posix::write_standard_error("rerazoz: " + terminal_safe(line) + "\n");
    }
    posix::add_to_session_log(line);
    if (kind == Line::notice) {
        posix::flush_session_log();
    }
}

} // namespace

void posix::write_standard_error(std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(STDERR_FILENO, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

void posix::open_session_trace(std::string_view log_name) {
    g_trace_asked = std::getenv("RERAZOZ_TRACE") != nullptr;
    const std::optional<std::string> directory = log_directory();
    const std::optional<std::string> wine = find_wine();
    if (!directory) {
        write_standard_error("rerazoz: no session log: neither XDG_STATE_HOME nor HOME names "
                             "an absolute directory\n");
    } else {
        SessionFacts facts;
        facts.started = std::time(nullptr);
        facts.process = static_cast<long>(::getpid());
        facts.display = std::getenv("DISPLAY");
        facts.wayland_display = std::getenv("WAYLAND_DISPLAY");
        facts.wine = wine;
        open_session_log(*directory, log_name, session_start_line(facts));
    }
    // What a helper asks first about a session that ran Windows programs; nothing is asked
    // where no one would read the answer.
    if (trace_enabled()) {
        write_trace_line(wine_version_line(wine));
        write_trace_line(wine_prefix_line(wine_prefix(), why_no_wine_prefix()));
    }
}

// With the log taking lines, every line is built: the log wants them all.
bool trace_enabled() {
    return trace_asked() || posix::session_log_takes_lines();
}

std::string posix::trace_line_text(const std::string& line) {
    return trace_asked() ? "rerazoz: " + terminal_safe(line) + "\n" : std::string();
}

void write_trace_line(const std::string& line) {
    send_line(Line::trace, line);
}

std::string traced_path(const std::string& path) {
    return posix::native_path(path);
}

void write_notice_line(const std::string& line) {
    send_line(Line::notice, line);
}

} // namespace platform
