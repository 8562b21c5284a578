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

namespace {

// Takes one message off this thread's queue and hands it to its window procedure; false when
// none was waiting (the messages sent from other threads, which the call answers on its way,
// do not count). WM_QUIT is dropped: it ends message loops, and the wait has none of its own.
bool dispatch_one_message() {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    if (message.message != WM_QUIT) {
        DispatchMessageA(&message);
    }
    return true;
}

// Waits for the process to end while answering the thread's messages, so that a child that
// sends the backdrop a message (a broadcast with SendMessage) is answered at once instead of
// waiting for the launcher, and Windows never takes the backdrop for a window that hangs.
// The process handle comes first in the wait, so its end is seen before any further message.
// Once a message was taken, the next wait wakes for input already seen (MWMO_INPUTAVAILABLE):
// more may stand in the queue. Once the queue was found empty, it wakes only for input that
// arrives after that look, as a wait that woke for what it could not take would spin.
void wait_answering_messages(HANDLE process) {
    DWORD flags = MWMO_INPUTAVAILABLE; // whatever stood queued before the wait is answered too
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, flags);
        if (woken == WAIT_OBJECT_0) {
            return;
        }
        if (woken != WAIT_OBJECT_0 + 1) {
            // The wait itself failed: the child is still waited for, without messages.
            WaitForSingleObject(process, INFINITE);
            return;
        }
        flags = dispatch_one_message() ? MWMO_INPUTAVAILABLE : 0;
    }
}

} // namespace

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

    wait_answering_messages(process.get());
    // The status is only traced: a failed query reads as 0.
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    exit_status = static_cast<int>(status);
    return true;
}

} // namespace platform
