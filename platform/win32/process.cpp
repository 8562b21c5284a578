// Starting one child program and waiting for it, on the ANSI Win32 API.
#include "owned_handle.h"
#include "platform.h"
#include "text_arguments.h"

#include <windows.h>

#include <vector>

namespace platform {

#if defined(__i386__)
// The children of the launcher receive a 68-byte record, as every 32-bit Windows program.
static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFOA is 68 bytes on 32-bit Windows");
#endif

bool start_process_and_wait(const std::string& command_line, int& exit_status) {
    if (!win32::passes_as_c_string(command_line)) {
        return false;
    }
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back('\0');

    // All bytes zero but the size: value-initialised, which -Wextra accepts where
    // `= {sizeof startup}` warns about every other member.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &info)) {
        return false;
    }
    win32::OwnedHandle process(info.hProcess);
    win32::OwnedHandle thread(info.hThread);
    // Only the process is waited for; its first thread is of no use to the launcher.
    thread.reset();

    WaitForSingleObject(process.get(), INFINITE);
    // The status is only traced: a failed query reads as 0.
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    exit_status = static_cast<int>(status);
    return true;
}

} // namespace platform
