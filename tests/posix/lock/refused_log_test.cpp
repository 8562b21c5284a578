// The log of refused starts: whole lines from starts at the same moment, a bound, and nothing
// planted at its name followed.
#include "refused_log.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::posix::add_to_refused_log;
using platform::posix::REFUSED_LOG_LIMIT;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RefusedLog, StartsAtOnceEachAddAWholeLine) {
    ScratchDir scratch;
    // Neither "state" nor "rerazoz" is made here, so the children that find them missing have to
    // get them made through the call, several perhaps at the same moment.
    const fs::path directory = fs::path(scratch.path()) / "state" / "rerazoz";
    constexpr int STARTS = 16;
    const std::string body(200, 'x');
    std::vector<pid_t> starts;
    for (int i = 0; i < STARTS; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child ends with _exit, so it never goes on with the loop or the rest of the test,
        // and it runs no destructor of the objects that fork copied into it.
        if (pid == 0) {
            std::string problem;
            ::_exit(add_to_refused_log(directory.string(), "start " + body, problem) ? 0 : 1);
        }
        starts.push_back(pid);
    }
    for (const pid_t pid : starts) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The raw wait status is 0 just for a normal exit with code 0, so a child killed by a
        // signal fails here as well as one whose call was refused.
        EXPECT_EQ(status, 0);
    }
    const std::string log = bytes_of(directory / "refused.log");
    std::istringstream lines(log);
    int count = 0;
    // All the lines are the same, so two writes mixed together show as a wrong line, and a lost or
    // split one as a wrong count.
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line, "start " + body);
    }
    EXPECT_EQ(count, STARTS);
}

TEST(RefusedLog, StartsAgainBeyondItsBound) {
    ScratchDir scratch;
    const fs::path directory = fs::path(scratch.path()) / "rerazoz";
    const std::string line(1000, 'r');
    std::string problem;
    std::size_t largest = 0;
    // The lines offered come to about twice the limit, so a log that never started again would end
    // far above the bound checked below.
    for (std::size_t i = 0; i < 2 * REFUSED_LOG_LIMIT / line.size(); ++i) {
        ASSERT_TRUE(add_to_refused_log(directory.string(), line, problem)) << problem;
        largest =
            std::max(largest, static_cast<std::size_t>(fs::file_size(directory / "refused.log")));
    }
    // A log just at the limit may still take one more line: 1000 bytes and its newline, 1001 over.
    // The lower check fails a log that starts again much too early.
    EXPECT_LE(largest, REFUSED_LOG_LIMIT + line.size() + 1);
    EXPECT_GT(largest, REFUSED_LOG_LIMIT - line.size());
}

TEST(RefusedLog, WritesNothingThroughALinkOrFifo) {
    ScratchDir scratch;
    const fs::path directory = fs::path(scratch.path()) / "rerazoz";
    fs::create_directory(directory);
    fs::permissions(directory, fs::perms(0700));
    const fs::path elsewhere = fs::path(scratch.path()) / "elsewhere";
    std::ofstream(elsewhere) << "kept\n";
    std::string problem;
    fs::create_symlink(elsewhere, directory / "refused.log");
    EXPECT_FALSE(add_to_refused_log(directory.string(), "line", problem));
    EXPECT_EQ(bytes_of(elsewhere), "kept\n");
    // Removing a symbolic link takes away the link and not its target, which frees the name for
    // the FIFO.
    fs::remove(directory / "refused.log");
    // This FIFO has no reader, so a plain blocking open for writing would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo((directory / "refused.log").c_str(), 0600), 0);
    EXPECT_FALSE(add_to_refused_log(directory.string(), "line", problem));
    EXPECT_NE(problem.find("not a file of the player's own"), std::string::npos) << problem;
}

} // namespace
