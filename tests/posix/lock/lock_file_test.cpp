// The session lock against the real file system: where it lives, that it has one holder at a
// time, that it goes with the process that held it, and that nothing planted at its name is
// followed or locked.
#include "lock_file.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::posix::lock_directory;
using platform::posix::LockState;
using platform::posix::SessionLockFile;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directory of the tests' locks: the player's own, as the lock asks.
fs::path lock_home(const ScratchDir& scratch) {
    const fs::path directory = fs::path(scratch.path()) / "rerazoz";
    fs::create_directory(directory);
    fs::permissions(directory, fs::perms(0700));
    return directory;
}

// The descriptor of this process that is open on `path`, or -1.
int descriptor_on(const fs::path& path) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

TEST(LockDirectory, TheRuntimeDirectoryElseTheStateDirectory) {
    struct Case {
        const char* what;
        const char* runtime;
        const char* state;
        const char* home;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"XDG_RUNTIME_DIR", "/run/user/1000", "/x/state", "/home/p", "/run/user/1000/rerazoz"},
        {"no XDG_RUNTIME_DIR", nullptr, "/x/state", "/home/p", "/x/state/rerazoz"},
        {"an empty XDG_RUNTIME_DIR", "", nullptr, "/home/p", "/home/p/.local/state/rerazoz"},
        {"a relative XDG_RUNTIME_DIR is ignored", "run", nullptr, "/home/p",
         "/home/p/.local/state/rerazoz"},
        {"nothing absolute", "run", "state", "home", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lock_directory(c.runtime, c.state, c.home), c.expected);
    }
}

TEST(SessionLockFile, HasOneHolderAtATimeAndNamesIt) {
    ScratchDir scratch;
    const fs::path directory = fs::path(scratch.path()) / "runtime" / "rerazoz";
    {
        const SessionLockFile first(directory.string(), "rerazoz");
        ASSERT_EQ(first.state(), LockState::held) << first.problem();
        EXPECT_EQ(first.path(), (directory / "session.lock").string());
        struct stat info {};
        ASSERT_EQ(::stat(directory.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700U);
        ASSERT_EQ(::stat(first.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600U);
        // A lock's descriptor goes to no child: one that did would keep the lock after the
        // launcher's end.
        const int fd = descriptor_on(first.path());
        ASSERT_GE(fd, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

        // flock locks belong to the open file, so a second open in one process meets the
        // first as a second launcher would.
        const SessionLockFile second(directory.string(), "rerazoz-setup");
        EXPECT_EQ(second.state(), LockState::taken);
        EXPECT_EQ(second.holder().process, static_cast<long>(::getpid()));
        EXPECT_EQ(second.holder().program, "rerazoz");
    }
    // Let go with the note cleared, so that a stale note names no one.
    EXPECT_EQ(bytes_of(directory / "session.lock"), "");
    const SessionLockFile after(directory.string(), "rerazoz");
    EXPECT_EQ(after.state(), LockState::held) << after.problem();
}

// A session killed with the lock held leaves nothing that blocks the next one.
TEST(SessionLockFile, GoesWithAProcessThatIsKilled) {
    ScratchDir scratch;
    const fs::path directory = lock_home(scratch);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const SessionLockFile lock(directory.string(), "rerazoz");
        const char state = lock.state() == LockState::held ? 'h' : 'n';
        static_cast<void>(::write(ready[1], &state, 1));
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'h');
    {
        const SessionLockFile refused(directory.string(), "rerazoz");
        EXPECT_EQ(refused.state(), LockState::taken);
        EXPECT_EQ(refused.holder().process, static_cast<long>(holder));
    }
    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    const SessionLockFile next(directory.string(), "rerazoz");
    EXPECT_EQ(next.state(), LockState::held) << next.problem();
}

// A note that names a process no longer there (a session that crashed, the next not yet
// written its own) names no one.
TEST(SessionLockFile, ANoteOfAProcessGoneNamesNoOne) {
    ScratchDir scratch;
    const fs::path directory = lock_home(scratch);
    const SessionLockFile held(directory.string(), "rerazoz");
    ASSERT_EQ(held.state(), LockState::held);
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    for (const std::string& note :
         {std::to_string(gone) + " rerazoz\n", std::string("12x4 rerazoz\n"),
          std::to_string(::getpid()) + " cut short", std::string(300, '7')}) {
        SCOPED_TRACE(note);
        std::ofstream(directory / "session.lock", std::ios::binary | std::ios::trunc) << note;
        const SessionLockFile refused(directory.string(), "rerazoz");
        EXPECT_EQ(refused.state(), LockState::taken);
        EXPECT_EQ(refused.holder().process, 0);
    }
}

TEST(SessionLockFile, FollowsAndLocksNothingPlantedAtItsName) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& lock, const fs::path& elsewhere);
    };
    const std::vector<Case> cases = {
        {"a link to a file",
         [](const fs::path& lock, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, lock);
         }},
        {"a dangling link",
         [](const fs::path& lock, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere.string() + ".missing", lock);
         }},
        {"a hard link to a file",
         [](const fs::path& lock, const fs::path& elsewhere) {
             fs::create_hard_link(elsewhere, lock);
         }},
        {"a FIFO", [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0600); }},
        {"a directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        const fs::path directory = lock_home(scratch);
        const fs::path elsewhere = fs::path(scratch.path()) / "shell-profile";
        std::ofstream(elsewhere, std::ios::binary) << "kept\n";
        c.plant(directory / "session.lock", elsewhere);
        const SessionLockFile lock(directory.string(), "rerazoz");
        EXPECT_EQ(lock.state(), LockState::not_had);
        EXPECT_NE(lock.problem().find("session.lock"), std::string::npos) << lock.problem();
        EXPECT_EQ(bytes_of(elsewhere), "kept\n");
        EXPECT_FALSE(fs::exists(elsewhere.string() + ".missing"));
    }
}

TEST(SessionLockFile, TakesNoDirectoryOthersCouldHaveFilled) {
    ScratchDir scratch;
    const fs::path directory = lock_home(scratch);
    fs::permissions(directory, fs::perms(0770));
    const SessionLockFile shared(directory.string(), "rerazoz");
    EXPECT_EQ(shared.state(), LockState::not_had);
    EXPECT_NE(shared.problem().find("can be written by other users"), std::string::npos);
    EXPECT_FALSE(fs::exists(directory / "session.lock"));
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the rest needs root, to give files to another user";
    }
    fs::permissions(directory, fs::perms(0700));
    std::ofstream(directory / "session.lock") << "";
    ASSERT_EQ(::chown((directory / "session.lock").c_str(), 61003, 61003), 0);
    const SessionLockFile planted(directory.string(), "rerazoz");
    EXPECT_EQ(planted.state(), LockState::not_had);
    ASSERT_EQ(::chown(directory.c_str(), 61003, 61003), 0);
    const SessionLockFile foreign(directory.string(), "rerazoz");
    EXPECT_EQ(foreign.state(), LockState::not_had);
    EXPECT_NE(foreign.problem().find("belongs to another user"), std::string::npos);
}

} // namespace
