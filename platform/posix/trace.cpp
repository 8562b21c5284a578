// The troubleshooting trace and the player's notices on Linux: lines on standard error.
#include "path_mapping.h"
#include "platform.h"
#include "standard_error.h"
#include "terminal_text.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace platform {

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

bool trace_enabled() {
    return std::getenv("RERAZOZ_TRACE") != nullptr;
}

std::string posix::trace_line_text(const std::string& line) {
    return "rerazoz: " + terminal_safe(line) + "\n";
}

void write_trace_line(const std::string& line) {
    posix::write_standard_error(posix::trace_line_text(line));
}

std::string traced_path(const std::string& path) {
    return posix::native_path(path);
}

void write_notice_line(const std::string& line) {
    posix::write_standard_error("rerazoz: " + terminal_safe(line) + "\n");
}

} // namespace platform
