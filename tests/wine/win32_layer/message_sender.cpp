#include "message_sender.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr UINT SEND_TIMEOUT_MS = 5000;
constexpr UINT CLOSE_TIMEOUT_MS = 3000;
// The context bit of a key message that tells the Alt key was down.
constexpr LPARAM ALT_DOWN = LPARAM{1} << 29;

HWND parse_window(const char* text) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

bool send(HWND window, UINT message, WPARAM word, LPARAM along, UINT timeout_ms,
          DWORD_PTR& answer) {
    return SendMessageTimeoutA(window, message, word, along, SMTO_NORMAL, timeout_ms, &answer) != 0;
}

int send_test_message(HWND window) {
    DWORD_PTR answer = 0;
    return send(window, test_message(), 0, 0, SEND_TIMEOUT_MS, answer) &&
                   answer == static_cast<DWORD_PTR>(TEST_ANSWER)
               ? 0
               : 1;
}

int close_window(HWND window) {
    struct Request {
        UINT message;
        WPARAM word;
        LPARAM along;
    };
    const Request requests[] = {
        {WM_CLOSE, 0, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_SYSKEYDOWN, VK_F4, ALT_DOWN | 1}};
    for (const Request& r : requests) {
        PostMessageA(window, r.message, r.word, r.along);
    }
    bool answered = true;
    for (const Request& r : requests) {
        DWORD_PTR answer = 0;
        answered = send(window, r.message, r.word, r.along, CLOSE_TIMEOUT_MS, answer) && answered;
    }
    PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    Sleep(STAY_AFTER_CLOSE_MS);
    return answered && IsWindow(window) && send_test_message(window) == 0 ? 0 : 1;
}

} // namespace

UINT test_message() {
    return RegisterWindowMessageA("rerazoz win32 layer test message");
}

std::string window_argument(HWND window) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

int run_message_sender(std::string_view mode, int argc, char** args) {
    const HWND window = parse_window(args[0]);
    if (mode == "--child-send") {
        return send_test_message(window);
    }
    if (mode == "--child-close") {
        return close_window(window);
    }
    if (mode == "--child-post" && argc > 1) {
        for (int i = 0; i < POSTED_MESSAGES; ++i) {
            PostMessageA(window, test_message(), 0, 0);
        }
        Sleep(std::strtoul(args[1], nullptr, 10));
        return 0;
    }
    return 2;
}
