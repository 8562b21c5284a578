// The troubleshooting trace on Windows: one debug string per step, for a debugger or a
// debug-output viewer to show.
#include "platform.h"
#include "terminal_text.h"

#include <windows.h>

namespace platform {

bool trace_enabled() {
    // Set but empty counts as set, as on Linux: the size asked for is then 1, not 0.
    SetLastError(ERROR_SUCCESS);
    return GetEnvironmentVariableA("RERAZOZ_TRACE", nullptr, 0) != 0 ||
           GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

void write_trace_line(const std::string& line) {
    // Escaped as on Linux, so that a viewer of the debug output shows the same line.
    const std::string text = "rerazoz: " + terminal_safe(line, LineText::ansi) + "\n";
    OutputDebugStringA(text.c_str());
}

std::string traced_path(const std::string& path) {
    return path;
}

// A GUI program usually has no standard error; where its starter gave it one (a console, a
// pipe, Wine's terminal), the line goes there, else to the debug output like the trace.
void write_notice_line(const std::string& line) {
    const std::string text = "rerazoz: " + terminal_safe(line, LineText::ansi) + "\n";
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error == nullptr || error == INVALID_HANDLE_VALUE ||
        !WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        OutputDebugStringA(text.c_str());
    }
}

} // namespace platform
