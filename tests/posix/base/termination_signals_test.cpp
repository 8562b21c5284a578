// The end of a launcher told to end: by the signal itself, as the shell and any parent
// see it, and with no core file, whatever the signal's default action would write.
#include "scratch_dir.h"
#include "termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

} // namespace
