// The child side of the tests of the wait that answers messages: a child program that sends
// or posts messages to a window of the test program while the test program waits for it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The tests' own message, registered by name in both processes; their window answers it
// with TEST_ANSWER.
UINT test_message();
constexpr LRESULT TEST_ANSWER = 42;

// How many test messages --child-post posts.
constexpr int POSTED_MESSAGES = 5;
// How long --child-close stays after its close requests.
constexpr DWORD STAY_AFTER_CLOSE_MS = 1000;

// A window handle as a child's command line carries it.
std::string window_argument(HWND window);

// Plays one child, `args` its arguments after the mode; returns its exit status.
//   --child-send WINDOW        sends the test message; 0 when it was answered with
//                              TEST_ANSWER within 5 s, 1 otherwise
//   --child-close WINDOW       posts WM_CLOSE, WM_SYSCOMMAND SC_CLOSE and Alt+F4 to the
//                              window, sends each of them too (3 s each at the most), posts
//                              WM_QUIT to its thread, stays STAY_AFTER_CLOSE_MS, then sends
//                              the test message; 0 when every send was answered and the
//                              window is still there
//   --child-post WINDOW MS     posts POSTED_MESSAGES test messages, stays MS and ends with 0
// 2 for an unknown mode or a missing argument.
int run_message_sender(std::string_view mode, int argc, char** args);
