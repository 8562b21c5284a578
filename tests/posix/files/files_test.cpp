// The current directory and the test whether a file opens for reading.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A directory entered (or looked at) once is the one entered ever after: renamed away, with a
// new directory or a link to another in its place, it is still entered, by its descriptor.
TEST_F(Files, ADirectoryOnceEnteredIsEnteredWhereverItWasMoved) {
    enum class FirstLook { entered, checked };
    struct Case {
        const char* what;
        FirstLook first;
        bool link; // else a new directory takes the name
    };
    const std::vector<Case> cases = {
        {"entered, then a new directory in its place", FirstLook::entered, false},
        {"entered, then a link to another directory in its place", FirstLook::entered, true},
        {"looked at as a fallback root, then a link in its place", FirstLook::checked, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = dir / ("root" + std::to_string(n));
        const std::string moved = dir / ("moved" + std::to_string(n));
        const std::string other = dir / ("other" + std::to_string(n++));
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
        if (c.first == FirstLook::entered) {
            ASSERT_TRUE(platform::set_current_dir(root + "\\"));
        } else {
            ASSERT_FALSE(platform::dir_open_to_other_users(root));
        }
        ASSERT_EQ(::chdir("/"), 0);
        ASSERT_EQ(::rename(root.c_str(), moved.c_str()), 0);
        ASSERT_EQ(c.link ? ::symlink(other.c_str(), root.c_str()) : ::mkdir(root.c_str(), 0755), 0);
        EXPECT_TRUE(platform::set_current_dir(root + "\\"));
        EXPECT_EQ(platform::get_current_dir(), moved);
        EXPECT_TRUE(platform::set_current_dir(root));
        EXPECT_EQ(platform::get_current_dir(), moved);
    }
}

// A directory removed since it was entered is entered no more, not even when a new one has
// taken its name: the caller learns that it can't be entered.
TEST_F(Files, ADirectoryRemovedSinceItWasEnteredIsNotEntered) {
    const std::string root = dir / "root";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    ASSERT_TRUE(platform::set_current_dir(root + "\\"));
    ASSERT_EQ(::chdir("/"), 0);
    ASSERT_EQ(::rmdir(root.c_str()), 0);
    EXPECT_FALSE(platform::set_current_dir(root + "\\"));
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    EXPECT_FALSE(platform::set_current_dir(root + "\\"));
    EXPECT_EQ(platform::get_current_dir(), "/");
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

// The answer to dir_open_to_other_users(path) in a process of user `player` (a forked child
// that takes that user's id when it isn't the test's own); nullopt when the child failed.
std::optional<bool> open_to_others_as(uid_t player, const std::string& path) {
    if (player == ::geteuid()) {
        return platform::dir_open_to_other_users(path);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(player) != 0 || ::setuid(player) != 0) {
            ::_exit(2);
        }
        ::_exit(platform::dir_open_to_other_users(path) ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 1;
}

// Which directories others could have filled: write permission for every user, and an owner
// who isn't the player, or the player root (whose own such directories are the machine's
// shared ones, /tmp itself). The rows of two users need root.
TEST_F(Files, DirectoriesOpenToOtherUsers) {
    enum class Owner { player, stranger };
    enum class Player { plain, root };
    struct Case {
        const char* what;
        mode_t mode;
        Owner owner;
        Player player;
        bool open;
    };
    const std::vector<Case> cases = {
        {"sticky, world-writable, another user's", 01777, Owner::stranger, Player::plain, true},
        {"world-writable, another user's", 0777, Owner::stranger, Player::plain, true},
        {"group-writable, another user's", 0775, Owner::stranger, Player::plain, false},
        {"another user's, writable by that user alone", 0755, Owner::stranger, Player::plain,
         false},
        {"sticky, world-writable, the player's", 01777, Owner::player, Player::plain, false},
        {"the player's", 0700, Owner::player, Player::plain, false},
        {"sticky, world-writable, root's own, the player root: a /tmp", 01777, Owner::player,
         Player::root, true},
        {"root's own, only root may write, the player root", 0755, Owner::player, Player::root,
         false},
        {"sticky, world-writable, another user's, the player root", 01777, Owner::stranger,
         Player::root, true},
    };
    const bool root = ::geteuid() == 0;
    // As root, the plain player is a made-up user, who must reach the directories to look.
    constexpr uid_t PLAIN = 61002;
    constexpr uid_t STRANGER = 61001;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.owner == Owner::stranger || c.player == Player::root)) {
            continue;
        }
        const uid_t player = c.player == Player::root ? 0 : root ? PLAIN : ::geteuid();
        const std::string path = dir / ("d" + std::to_string(n++));
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        const uid_t owner = c.owner == Owner::stranger ? STRANGER : player;
        if (owner != ::geteuid()) {
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(open_to_others_as(player, path), std::optional<bool>(c.open));
    }
    EXPECT_FALSE(platform::dir_open_to_other_users(dir / "missing"));
    EXPECT_FALSE(platform::dir_open_to_other_users(""));
}

} // namespace
