// The troubleshooting trace on Linux: one line per step on standard error.
#include "platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool trace_enabled() {
    return std::getenv("RERAZOZ_TRACE") != nullptr;
}

void write_trace_line(const std::string& line) {
    std::string text = "rerazoz: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform
