// A termination signal that comes in one of the two gaps of a child's run: just before the
// signals are blocked for the start, and between the child's end and the clearing of its pid
// as the handler's target. Each is hit at the exact moment by a signal the test raises there
// (signal_injection.h); the launcher then ends by that signal, as at any other moment.
#include "platform.h"
#include "scratch_dir.h"
#include "signal_injection.h"
#include "termination_signals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing::KilledBySignal;

class SignalGap : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::current_path(dir.path());
        write_file(dir / "child", "#!/bin/sh\ntouch started\nexit 0\n", 0755);
    }
    // The launcher's handlers, then the child's run; returns only where nothing ended it.
    static void run_child() {
        platform::posix::catch_termination_signals();
        int status = 0;
        platform::start_process_and_wait("child", status);
    }
    CurrentDirGuard restore;
    ScratchDir dir;
    EnvGuard no_display{"DISPLAY", std::nullopt};
    EnvGuard no_trace{"RERAZOZ_TRACE", std::nullopt};
};

// A signal that came before the block is noted with no child to pass it to: the start must
// not follow, or the child would never be told and the launcher would wait for it to end.
TEST_F(SignalGap, SignalJustBeforeTheStartEndsTheLauncherWithoutStartingTheChild) {
    EXPECT_EXIT(
        {
            signal_injection::g_raise_before_block = 1;
            run_child();
        },
        KilledBySignal(SIGTERM), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "started")) << "the child started after the signal";
}

// Once the child is reaped its pid is free for another process: the handler must no longer
// aim at it.
TEST_F(SignalGap, SignalJustAfterTheReapIsAimedAtNoChild) {
    EXPECT_EXIT(
        {
            signal_injection::g_raise_after_reap = 1;
            run_child();
        },
        KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(std::filesystem::exists(dir / "started"));
    EXPECT_FALSE(std::filesystem::exists(dir / signal_injection::KILL_OF_REAPED_CHILD));
}

} // namespace
