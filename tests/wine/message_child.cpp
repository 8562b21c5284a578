// A Windows child that sends messages to the launcher while it waits, played as "mymenu" by
// the Windows build, for the checks of that wait: old programs, DDE and installers broadcast
// with SendMessage and stand still until every top-level window has answered.
//
// RRZ_MESSAGE_CHILD_REPORT names (as a Windows path) a file it appends one line to per run;
// RRZ_MESSAGE_CHILD_ACT says what its first run does:
//   broadcast  SendMessageTimeoutA to HWND_BROADCAST with a time-out of 20 s, then, when that
//              was answered in time, plain SendMessageA to HWND_BROADCAST; the line gives
//              each one's milliseconds ("broadcast timed=27 plain=25"; "timed-out" for a
//              broadcast that ran into its time-out, "skipped" for the plain one then);
//   close      every close request to the backdrop window ("Rerazoz Version 0.9") that a
//              player or a program can make, and WM_QUIT to its thread, then 1.5 s more
//              before it ends; the line says whether the backdrop is still there and
//              shown, and whether the sent requests were answered ("close backdrop=shown
//              sent=answered").
// The first run then writes Restart=YES into DATA\VT_MENUSYSTEM.INI under the current
// directory, so the launcher starts the menu again; that second run appends "again", writes
// Restart=NO and leaves no Ends_in, which ends the loop. A launcher whose wait ended before
// the first run did reads no Restart=YES, and the line "again" is missing. Status 0; 2 when
// the variables are missing.
#include <windows.h>

#include <string>

namespace {

constexpr const char* BACKDROP = "Rerazoz Version 0.9";
constexpr UINT BROADCAST_TIMEOUT_MS = 20000;
constexpr UINT SENT_CLOSE_TIMEOUT_MS = 3000;
constexpr DWORD STAY_AFTER_CLOSE_MS = 1500;
constexpr DWORD COVER_MS = 1000;
constexpr DWORD STAY_AFTER_UNCOVER_MS = 6000;
// The context bit of a key message that tells the Alt key was down.
constexpr LPARAM ALT_DOWN = LPARAM{1} << 29;

std::string environment(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value) : std::string();
}

void append_line(const std::string& file, const std::string& line) {
    const HANDLE out = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(out);
}

bool first_run(const std::string& report) {
    return GetFileAttributesA(report.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::string broadcast() {
    const UINT message = RegisterWindowMessageA("rerazoz message child broadcast");
    DWORD_PTR answer = 0;
    DWORD started = GetTickCount();
    const bool answered = SendMessageTimeoutA(HWND_BROADCAST, message, 0, 0, SMTO_NORMAL,
                                              BROADCAST_TIMEOUT_MS, &answer) != 0 &&
                          GetTickCount() - started < BROADCAST_TIMEOUT_MS;
    std::string line = "broadcast timed=";
    line += answered ? std::to_string(GetTickCount() - started) : "timed-out";
    if (!answered) {
        // Without the time-out this one would wait for ever.
        return line + " plain=skipped";
    }
    started = GetTickCount();
    SendMessageA(HWND_BROADCAST, message, 0, 0);
    return line + " plain=" + std::to_string(GetTickCount() - started);
}

bool send_close(HWND window, UINT message, WPARAM word, LPARAM along) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, word, along, SMTO_NORMAL, SENT_CLOSE_TIMEOUT_MS,
                               &answer) != 0;
}

std::string close_requests() {
    const HWND backdrop = FindWindowA(BACKDROP, BACKDROP);
    if (backdrop == nullptr) {
        return "close backdrop=not-found";
    }
    PostMessageA(backdrop, WM_CLOSE, 0, 0);
    PostMessageA(backdrop, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(backdrop, WM_SYSKEYDOWN, VK_F4, ALT_DOWN | 1);
    const bool sent = send_close(backdrop, WM_CLOSE, 0, 0) &&
                      send_close(backdrop, WM_SYSCOMMAND, SC_CLOSE, 0) &&
                      send_close(backdrop, WM_SYSKEYDOWN, VK_F4, ALT_DOWN | 1);
    PostThreadMessageA(GetWindowThreadProcessId(backdrop, nullptr), WM_QUIT, 0, 0);
    Sleep(STAY_AFTER_CLOSE_MS);
    const bool shown = IsWindow(backdrop) && IsWindowVisible(backdrop);
    return std::string("close backdrop=") + (shown ? "shown" : "gone") +
           " sent=" + (sent ? "answered" : "timed-out");
}

// A white window over the backdrop for a moment, pumped until it is painted, then gone: the
// backdrop must paint what it uncovers. "<report>.uncovered" tells the test it went.
std::string cover_and_uncover(const std::string& report) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = "message child cover";
    RegisterClassA(&window_class);
    const HWND cover = CreateWindowExA(0, window_class.lpszClassName, "cover", WS_POPUP, 100, 80,
                                       240, 160, nullptr, nullptr, window_class.hInstance, nullptr);
    ShowWindow(cover, SW_SHOWNORMAL);
    UpdateWindow(cover);
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < COVER_MS) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
    DestroyWindow(cover);
    append_line(report + ".uncovered", "uncovered");
    Sleep(STAY_AFTER_UNCOVER_MS);
    return "cover";
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string report = environment("RRZ_MESSAGE_CHILD_REPORT");
    const std::string act = environment("RRZ_MESSAGE_CHILD_ACT");
    char dir[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof dir, dir);
    if (report.empty() || act.empty() || length == 0 || length >= sizeof dir) {
        return 2;
    }
    const std::string menu_system = std::string(dir) + "\\DATA\\VT_MENUSYSTEM.INI";
    if (!first_run(report)) {
        append_line(report, "again");
        WritePrivateProfileStringA("MenuSystem", "Restart", "NO", menu_system.c_str());
        return 0;
    }
    append_line(report, act == "broadcast" ? broadcast()
                        : act == "close"   ? close_requests()
                                           : cover_and_uncover(report));
    WritePrivateProfileStringA("MenuSystem", "Restart", "YES", menu_system.c_str());
    return 0;
}
