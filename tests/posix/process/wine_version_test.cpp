// The Wine program's version for the log, asked of stand-ins for Wine: what the line says for
// each kind of answer, and that no answer holds the session up.
#include "scratch_dir.h"
#include "wine_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::posix::wine_version_line;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// True once the process whose pid a stand-in wrote to `file` has ended (a zombie left to a
// parent that doesn't reap counts as ended), within a second.
bool ended(const std::string& file) {
    const std::string pid = read_file(file);
    if (pid.empty()) {
        return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
        const std::string stat = read_file("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
        const std::size_t state = stat.rfind(") ");
        if (state == std::string::npos || stat.substr(state + 2, 1) == "Z") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(WineVersion, WhatTheLineSaysOfEachAnswer) {
    ScratchDir dir;
    struct Case {
        const char* what;
        std::string script; // the stand-in's body after "#!/bin/sh"; empty: none made
        std::string expected;
    };
    const std::string wine = dir / "wine";
    const std::string named = "Wine \"" + wine + "\": ";
    const std::vector<Case> cases = {
        {"Wine's answer: its first line, and nothing of standard error",
         "[ \"$1\" = --version ] || exit 9\necho 'wine-8.0 (Debian 8.0~repack-4)  '\n"
         "echo 'second line'\necho noise >&2",
         named + "wine-8.0 (Debian 8.0~repack-4)"},
        {"a line with a carriage return", "printf 'wine-9.0\\r\\n'", named + "wine-9.0"},
        {"an answer and a failure", "echo 'wine: bad option'\nexit 3",
         named + "\"wine: bad option\" (its --version ended with exit status 3)"},
        {"no answer", "exit 0",
         named + "no version: its --version printed nothing and ended with exit status 0"},
        {"ended by a signal", "kill -9 $$",
         named + "no version: its --version printed nothing and ended with signal 9"},
        {"a long answer is cut, the rest read and dropped", "head -c 300000 /dev/zero | tr '\\0' v",
         named + std::string(256, 'v')},
        {"input is empty", "read line && echo \"read $line\"; echo eof", named + "eof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(wine, "#!/bin/sh\n" + c.script + "\n", 0755);
        testing::internal::CaptureStderr();
        const std::string line = wine_version_line(wine, 2000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(line, c.expected);
    }
}

TEST(WineVersion, NothingIsRunWithoutWineOrFromElsewhere) {
    CurrentDirGuard restore;
    ScratchDir dir;
    write_file(dir / "wine", "#!/bin/sh\ntouch ran\necho wine-0\n", 0755);
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(wine_version_line(std::nullopt), "Wine: none found, so no version");
    EXPECT_EQ(wine_version_line("./wine"),
              "Wine \"./wine\": a path from the game's folder, so its version is not asked here");
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

TEST(WineVersion, AProgramThatCantBeStarted) {
    ScratchDir dir;
    write_file(dir / "no-format", "not a program\n", 0755);
    write_file(dir / "not-executable", "#!/bin/sh\necho wine-0\n", 0644);
    EXPECT_EQ(wine_version_line(dir / "no-format"),
              "Wine \"" + dir / "no-format" +
                  "\": no version: it can't be started (Exec format error)");
    EXPECT_EQ(wine_version_line(dir / "not-executable"),
              "Wine \"" + dir / "not-executable" +
                  "\": no version: it can't be started (Permission denied)");
}

// Started by a program that ignores SIGCHLD, the launcher sees no status of its children: the
// answer is taken as it is, and a silent Wine says nothing of how it ended.
TEST(WineVersion, AnAnswerWithoutItsStatus) {
    ScratchDir dir;
    write_file(dir / "answers", "#!/bin/sh\necho wine-6.0\nexit 4\n", 0755);
    write_file(dir / "silent", "#!/bin/sh\nexit 4\n", 0755);
    const auto before = std::signal(SIGCHLD, SIG_IGN);
    const std::string answered = wine_version_line(dir / "answers");
    const std::string silent = wine_version_line(dir / "silent");
    std::signal(SIGCHLD, before);
    EXPECT_EQ(answered, "Wine \"" + dir / "answers" + "\": wine-6.0");
    EXPECT_EQ(silent, "Wine \"" + dir / "silent" + "\": no version: its --version printed nothing");
}

// A Wine that hangs is stopped at the bound, with what it started; one that leaves a process
// holding its output is not waited for beyond its own end.
TEST(WineVersion, NoAnswerHoldsTheSessionUp) {
    ScratchDir dir;
    const std::string hangs = dir / "hangs";
    write_file(hangs, "#!/bin/sh\nsleep 30 &\necho $! >" + dir / "hanging.pid" + "\nwait\n", 0755);
    auto start = Clock::now();
    EXPECT_EQ(wine_version_line(hangs, 300),
              "Wine \"" + hangs + "\": no version within 0.3 s: its --version was stopped");
    EXPECT_LT(seconds_since(start), 2.0);
    EXPECT_TRUE(ended(dir / "hanging.pid")) << "what the stopped Wine started lives on";

    const std::string leaves = dir / "leaves";
    write_file(leaves, "#!/bin/sh\necho wine-7.0\nsleep 30 &\necho $! >" + dir / "left.pid\n",
               0755);
    start = Clock::now();
    EXPECT_EQ(wine_version_line(leaves, 3000), "Wine \"" + leaves + "\": wine-7.0");
    EXPECT_LT(seconds_since(start), 1.5);
    ::kill(std::stoi(read_file(dir / "left.pid")), SIGKILL);
}

} // namespace
