// The wait for a child answers the messages of the waiting thread, with this test program as
// the child that sends them (message_sender.h), and ends with the child and nothing else.
#include "message_sender.h"
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

int g_test_messages = 0;
int g_close_requests = 0;

// As the backdrop's procedure: all but the tests' own message goes to the platform's default.
LRESULT CALLBACK test_window_proc(HWND window, UINT message, WPARAM word, LPARAM along) {
    if (message == test_message()) {
        ++g_test_messages;
        return TEST_ANSWER;
    }
    g_close_requests += message == WM_CLOSE ? 1 : 0;
    return platform::default_window_proc(window, message, word, along);
}

// A hidden top-level window of this thread with that procedure, destroyed with the object.
class TestWindow {
  public:
    TestWindow() {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = test_window_proc;
        window_class.hInstance = GetModuleHandleA(nullptr);
        window_class.lpszClassName = "rerazoz win32 layer test window";
        RegisterClassA(&window_class); // fails harmlessly once it is registered
        window_ = CreateWindowExA(0, window_class.lpszClassName, "test window", WS_POPUP, 0, 0, 100,
                                  100, nullptr, nullptr, window_class.hInstance, nullptr);
        g_test_messages = 0;
        g_close_requests = 0;
    }
    ~TestWindow() {
        if (IsWindow(window_)) {
            DestroyWindow(window_);
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND get() const { return window_; }
    std::string argument() const { return window_argument(window_); }

  private:
    HWND window_ = nullptr;
};

std::string child(const std::string& arguments) {
    return quoted(own_program_path()) + " " + arguments;
}

// Milliseconds that one wait for `command_line` took; `exit_status` the child's.
ULONGLONG timed_wait(const std::string& command_line, int& exit_status) {
    const ULONGLONG begin = GetTickCount64();
    EXPECT_TRUE(platform::start_process_and_wait(command_line, exit_status));
    return GetTickCount64() - begin;
}

TEST(WaitAnsweringMessages, ChildThatSendsToTheWindowIsAnsweredAtOnce) {
    TestWindow window;
    ASSERT_NE(window.get(), nullptr);
    int exit_status = -1;
    // The child waits up to 5 s for the answer: a wait that answers nothing ends after that.
    EXPECT_LT(timed_wait(child("--child-send " + window.argument()), exit_status), 4000u);
    EXPECT_EQ(exit_status, 0);
    EXPECT_EQ(g_test_messages, 1);
}

TEST(WaitAnsweringMessages, MessagesQueuedBeforeAndDuringTheWaitAreAllAnswered) {
    TestWindow window;
    ASSERT_NE(window.get(), nullptr);
    PostMessageA(window.get(), test_message(), 0, 0);
    PostMessageA(window.get(), test_message(), 0, 0);
    // A look at the queue makes what stands in it old: a wait for new input alone would
    // leave these two queued.
    GetQueueStatus(QS_ALLINPUT);
    int exit_status = -1;
    timed_wait(child("--child-post " + window.argument() + " 500"), exit_status);
    EXPECT_EQ(exit_status, 0);
    EXPECT_EQ(g_test_messages, 2 + POSTED_MESSAGES);
}

TEST(WaitAnsweringMessages, CloseRequestsAndQuitLeaveTheWindowAndTheWait) {
    TestWindow window;
    ASSERT_NE(window.get(), nullptr);
    int exit_status = -1;
    const ULONGLONG waited = timed_wait(child("--child-close " + window.argument()), exit_status);
    EXPECT_EQ(exit_status, 0) << "a request went unanswered or the window went";
    // WM_QUIT must not end the wait before the child.
    EXPECT_GE(waited, STAY_AFTER_CLOSE_MS - 100);
    EXPECT_TRUE(IsWindow(window.get()));
    // Sent, posted, and once more from each SC_CLOSE and each Alt+F4.
    EXPECT_GE(g_close_requests, 6);
    EXPECT_EQ(g_test_messages, 1);
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "WM_QUIT was left for a later message loop";
}

TEST(WaitAnsweringMessages, EndsWithTheChildWhetherMessagesComeLateOrWithoutEnd) {
    TestWindow window;
    ASSERT_NE(window.get(), nullptr);
    int exit_status = -1;
    // Messages that arrive as the child ends: every wait still returns with the child.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        EXPECT_LT(timed_wait(child("--child-post " + window.argument() + " 0"), exit_status),
                  3000u);
    }
    // A stream of messages that goes on after the child's end; it stops by itself after
    // 6 s, so that a wait that only ends once the queue is empty fails instead of hanging.
    std::atomic<bool> stop{false};
    const DWORD thread = GetCurrentThreadId();
    std::thread poster([&] {
        const ULONGLONG begin = GetTickCount64();
        while (!stop && GetTickCount64() - begin < 6000) {
            if (!PostThreadMessageA(thread, WM_NULL, 0, 0)) {
                Sleep(0); // a full queue
            }
        }
    });
    const ULONGLONG waited = timed_wait(child("--child-sleep 300"), exit_status);
    stop = true;
    poster.join();
    EXPECT_GE(waited, 250u);
    EXPECT_LT(waited, 3000u);
    MSG left;
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
}

} // namespace
