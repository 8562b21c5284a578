// The end of a launcher told to end: by the signal itself, as the shell and any parent
// see it, and with no core file, whatever the signal's default action would write; and the
// signals that come while a wait on the X server is bounded.
#include "scratch_dir.h"
#include "termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(TerminationSignals, EndBySignalEndsByItWithoutACoreFile) {
    ScratchDir dir;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Core files allowed as far as this machine allows them, in a directory of the
            // test's (where the core pattern is a plain file name).
            rlimit most{};
            ::getrlimit(RLIMIT_CORE, &most);
            most.rlim_cur = most.rlim_max;
            ::setrlimit(RLIMIT_CORE, &most);
            if (::chdir(dir.path().c_str()) != 0) {
                ::_exit(2);
            }
            platform::posix::end_by_signal(signal);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(WCOREDUMP(status)) << "a core was dumped";
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// The wait status of a forked child that runs `body` (the handlers it installs stay in it)
// and exits with what it returns.
int status_of_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return status;
}

bool blocked(int signal) {
    sigset_t now;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return ::sigismember(&now, signal) == 1;
}

// A box opened in the middle of a start, whose signals are held: the signal that waited counts
// as soon as the bound is in force, and the hold is as it was once the bound is lifted.
TEST(TerminationSignals, ABoundLetsHeldSignalsComeAndKeepsTheHold) {
    const int status = status_of_child([] {
        using namespace platform::posix;
        catch_termination_signals();
        sigset_t alarm;
        ::sigemptyset(&alarm);
        ::sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        const TerminationSignalsHeld held;
        ::raise(SIGTERM);
        if (termination_signal() != 0) {
            return 10; // the hold let it through
        }
        {
            const WaitBound bound(60, "", "");
            if (termination_signal() != SIGTERM) {
                return 11;
            }
            if (blocked(SIGALRM) || blocked(SIGINT)) {
                return 12;
            }
        }
        return blocked(SIGTERM) && blocked(SIGINT) && blocked(SIGALRM) ? 0 : 13;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminationSignals, ASecondSignalWithinABoundEndsByTheFirstAtOnceThoughHeld) {
    const int status = status_of_child([] {
        using namespace platform::posix;
        catch_termination_signals();
        const TerminationSignalsHeld held;
        ::raise(SIGTERM);
        const WaitBound bound(60, "", "");
        ::raise(SIGINT);
        return 20; // the second signal did not end it
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

} // namespace
