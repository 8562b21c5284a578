// The current directory and the test whether a file opens for reading.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Files : public ::testing::Test {
  protected:
    CurrentDirGuard restore;
    ScratchDir dir;
};

// Longer than PATH_MAX: built and entered one name at a time.
TEST_F(Files, CurrentDirectoryIsWholeAtAnyLength) {
    const std::string name(200, 'd');
    constexpr int LEVELS = 25;
    ASSERT_TRUE(platform::set_current_dir(dir.path()));
    std::string expected = dir.path();
    for (int level = 0; level < LEVELS; ++level) {
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
        ASSERT_TRUE(platform::set_current_dir(name));
        expected += "/" + name;
    }
    ASSERT_GT(expected.size(), 4096u);
    EXPECT_EQ(platform::get_current_dir(), expected);
    // Whole paths are too long to remove this tree: go back up name by name.
    for (int level = 0; level < LEVELS; ++level) {
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(name.c_str()), 0);
    }
}

TEST_F(Files, SetCurrentDirMapsLauncherPaths) {
    std::filesystem::create_directories(dir / "Game/Data");
    struct DirCase {
        std::string given;
        bool changes;
        std::string becomes;
    };
    const std::vector<DirCase> cases = {
        {dir.path() + "\\GAME\\", true, dir / "Game"},
        {dir.path() + "\\game\\data", true, dir / "Game/Data"},
        {"..", true, dir / "Game"},
        {"DATA\\", true, dir / "Game/Data"},
        {dir.path() + "\\missing\\", false, dir / "Game/Data"},
        {"", false, dir / "Game/Data"},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(platform::set_current_dir(c.given), c.changes);
        EXPECT_EQ(platform::get_current_dir(), c.becomes);
    }
}

TEST_F(Files, OpensForReading) {
    write_file(dir / "Data/SETTING.HAL", "");
    std::filesystem::create_directories(dir / "Data/setting.dir");
    ASSERT_EQ(::mkfifo((dir / "Data/pipe").c_str(), 0644), 0);
    struct OpenCase {
        std::string path;
        bool opens;
    };
    const std::vector<OpenCase> cases = {
        {dir / "Data/SETTING.HAL", true},
        {dir.path() + "\\DATA\\setting.hal", true},
        {dir.path() + "\\DATA\\missing.hal", false},
        {dir.path() + "\\DATA\\setting.dir", false}, // a directory does not open on Windows
        {dir.path() + "\\DATA\\PIPE", true},         // a FIFO without writer opens at once
        {"", false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::file_opens_for_reading(c.path), c.opens);
    }
}

TEST_F(Files, UnreadableFileDoesNotOpen) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions don't bind root";
    }
    write_file(dir / "SETTING.HAL", "x", 0);
    EXPECT_FALSE(platform::file_opens_for_reading(dir / "SETTING.HAL"));
}

// Which directories others could have filled: write permission for every user, and an owner
// who isn't the player. The rows given to another user need root.
TEST_F(Files, DirectoriesOpenToOtherUsers) {
    struct Case {
        const char* what;
        mode_t mode;
        bool another_users;
        bool open;
    };
    const std::vector<Case> cases = {
        {"sticky, world-writable, another user's", 01777, true, true},
        {"world-writable, another user's", 0777, true, true},
        {"group-writable, another user's", 0775, true, false},
        {"another user's, writable by that user alone", 0755, true, false},
        {"sticky, world-writable, the player's", 01777, false, false},
        {"the player's", 0700, false, false},
    };
    const bool root = ::geteuid() == 0;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.another_users && !root) {
            continue;
        }
        const std::string path = dir / ("d" + std::to_string(n++));
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        if (c.another_users) {
            ASSERT_EQ(::chown(path.c_str(), 61001, 61001), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(platform::dir_open_to_other_users(path), c.open);
    }
    EXPECT_FALSE(platform::dir_open_to_other_users(dir / "missing"));
    EXPECT_FALSE(platform::dir_open_to_other_users(""));
}

} // namespace
