// The opening of the log file, in fresh directories: what it makes, what it moves aside, and
// that a refusal leaves everything where it was.
#include "log_file.h"
#include "session_log.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::posix::open_log_file;
using platform::posix::OwnedDescriptor;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes can be read by the
    // next one. The directory must exist already, as a stream makes none.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LogFile, MakesTheMissingDirectoriesAndANewFile) {
    ScratchDir scratch;
    const fs::path directory = fs::path(scratch.path()) / "a" / "b" / "rerazoz";
    OwnedDescriptor fd;
    std::string path, problem;
    ASSERT_TRUE(open_log_file(directory.string(), "session", fd, path, problem)) << problem;
    EXPECT_EQ(path, (directory / "session.log").string());
    // Writing through the descriptor and reading back through the returned path shows that both
    // lead to the same file.
    ASSERT_EQ(::write(fd.get(), "line\n", 5), 5);
    EXPECT_EQ(bytes_of(path), "line\n");
    struct stat info {};
    ASSERT_EQ(::fstat(fd.get(), &info), 0);
    // The mask drops the file type but keeps the set-id and sticky bits with the permissions, so
    // the mode must be exactly 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600U);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // The descriptor goes to no child.
    EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
}

// Each log has its own pair of names: opening one moves nothing of the other's.
TEST(LogFile, MovesTheLastLogAsideAndReplacesTheOneBeforeIt) {
    for (const std::string name : {"session", "setup"}) {
        SCOPED_TRACE(name);
        ScratchDir scratch;
        const fs::path directory = fs::path(scratch.path()) / "rerazoz";
        fs::create_directory(directory);
        // The mode is set outright because the one create_directory gives depends on the umask.
        fs::permissions(directory, fs::perms(0700));
        for (const std::string other : {"session", "setup"}) {
            // Each file's text names its log and its age, so a wrong move shows in the contents.
            // For "session", "session: last" must end up in session.log.old in place of "session:
            // before last", session.log must be new and empty, and both "setup" files must be as
            // they were.
            put(directory / (other + ".log"), other + ": last\n");
            put(directory / (other + ".log.old"), other + ": before last\n");
        }
        OwnedDescriptor fd;
        std::string path, problem;
        ASSERT_TRUE(open_log_file(directory.string(), name, fd, path, problem)) << problem;
        EXPECT_EQ(path, (directory / (name + ".log")).string());
        EXPECT_EQ(bytes_of(directory / (name + ".log.old")), name + ": last\n");
        EXPECT_EQ(bytes_of(directory / (name + ".log")), "");
        const std::string other = name == "session" ? "setup" : "session";
        EXPECT_EQ(bytes_of(directory / (other + ".log")), other + ": last\n");
        EXPECT_EQ(bytes_of(directory / (other + ".log.old")), other + ": before last\n");
    }
}

TEST(LogFile, AParentThatIsNoDirectoryIsRefusedWithItsName) {
    ScratchDir scratch;
    // A regular file stands where a directory is needed, so making "state" below it fails with
    // ENOTDIR, the reason quoted in the message.
    put(fs::path(scratch.path()) / "file", "x");
    OwnedDescriptor fd;
    std::string path, problem;
    EXPECT_FALSE(
        open_log_file(scratch.path() + "/file/state/rerazoz", "session", fd, path, problem));
    // A refusal hands back no descriptor and no path, and only the problem text is filled in.
    EXPECT_FALSE(fd.is_open());
    EXPECT_EQ(path, "");
    // The message names the directory that could not be made, "file/state", and not the full path
    // asked for, which ends in "rerazoz".
    EXPECT_EQ(problem, "\"" + scratch.path() + "/file/state\" can't be made (Not a directory)");
}

} // namespace
