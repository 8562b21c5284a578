// The current directory and the test whether a file opens for reading.
#include "extended_attributes.h"
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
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
// that takes that user's id when it isn't the test's own), with a tmpfs of `tmpfs_options`
// mounted on `path` in a mount namespace of the child's own where asked; nullopt when the
// child failed.
std::optional<bool> open_to_others_as(uid_t player, const std::string& path,
                                      const char* tmpfs_options = nullptr) {
    if (player == ::geteuid() && tmpfs_options == nullptr) {
        return platform::dir_open_to_other_users(path);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (tmpfs_options != nullptr &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("rrz-tmpfs", path.c_str(), "tmpfs", 0, tmpfs_options) != 0)) {
            ::_exit(3);
        }
        if (player != ::geteuid() && (::setgid(player) != 0 || ::setuid(player) != 0)) {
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

// Which directories others could have filled: another user's (for root, anyone's but root's),
// one that every user may write, the player's own too, and one that an ACL entry lets another
// user or a named group write, the mask applied. A directory that its owning group may write
// (a shared install) and root's own are the player's to take. Rows of two users need root.
TEST_F(Files, DirectoriesOpenToOtherUsers) {
    using test_attributes::AclEntry;
    using namespace test_attributes;
    enum class Owner { player, stranger, root };
    enum class Player { plain, root };
    struct Case {
        const char* what;
        mode_t mode;
        Owner owner;
        Player player;
        bool open;
        std::vector<AclEntry> acl = {}; // set after the mode, whose group bits it then decides
    };
    // As root, the plain player is a made-up user, who must reach the directories to look.
    constexpr uid_t PLAIN = 61002;
    constexpr uid_t STRANGER = 61001;
    const auto acl_with = [](AclEntry named, std::uint16_t mask) {
        return std::vector<AclEntry>{
            {ACL_USER_OBJ, 7}, named, {ACL_GROUP_OBJ, 5}, {ACL_MASK, mask}, {ACL_OTHER, 5}};
    };
    const std::vector<Case> cases = {
        {"sticky, world-writable, another user's", 01777, Owner::stranger, Player::plain, true},
        {"world-writable, another user's", 0777, Owner::stranger, Player::plain, true},
        {"group-writable, another user's", 0775, Owner::stranger, Player::plain, true},
        {"another user's, writable by that user alone", 0755, Owner::stranger, Player::plain, true},
        {"sticky, world-writable, the player's", 01777, Owner::player, Player::plain, true},
        {"the player's", 0700, Owner::player, Player::plain, false},
        {"group-writable, the player's", 0775, Owner::player, Player::plain, false},
        {"root's own, the player not root", 0755, Owner::root, Player::plain, false},
        {"group-writable, root's own: a shared install", 02775, Owner::root, Player::plain, false},
        {"sticky, world-writable, root's own, the player root: a /tmp", 01777, Owner::root,
         Player::root, true},
        {"root's own, only root may write, the player root", 0755, Owner::root, Player::root,
         false},
        {"sticky, world-writable, another user's, the player root", 01777, Owner::stranger,
         Player::root, true},
        {"another user's, the player root", 0755, Owner::stranger, Player::root, true},
        {"the player's, an ACL lets another user write", 0755, Owner::player, Player::plain, true,
         acl_with({ACL_USER, 7, STRANGER}, 7)},
        {"the player's, an ACL lets a named group write", 0755, Owner::player, Player::plain, true,
         acl_with({ACL_GROUP, 7, 61003}, 7)},
        {"the player's, another user's ACL write masked out", 0755, Owner::player, Player::plain,
         false, acl_with({ACL_USER, 7, STRANGER}, 5)},
        {"the player's, an ACL lets another user read", 0755, Owner::player, Player::plain, false,
         acl_with({ACL_USER, 5, STRANGER}, 7)},
        {"root's own, an ACL lets another user write, the player root", 0755, Owner::root,
         Player::root, true, acl_with({ACL_USER, 7, STRANGER}, 7)},
    };
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.owner != Owner::player || c.player == Player::root)) {
            continue;
        }
        const uid_t player = c.player == Player::root ? 0 : root ? PLAIN : ::geteuid();
        const std::string path = dir / ("d" + std::to_string(n++));
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        const uid_t owner = c.owner == Owner::stranger ? STRANGER
                            : c.owner == Owner::root   ? 0
                                                       : player;
        if (owner != ::geteuid()) {
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (!c.acl.empty() && !set_attribute(path, ACCESS_ACL, acl_value(c.acl))) {
            GTEST_SKIP() << "no ACL on this file system: " << std::strerror(errno);
        }
        EXPECT_EQ(open_to_others_as(player, path), std::optional<bool>(c.open));
    }
    EXPECT_FALSE(platform::dir_open_to_other_users(dir / "missing"));
    EXPECT_FALSE(platform::dir_open_to_other_users(""));
}

// A tmpfs that the player mounted for everyone (uid=player,mode=1777): anyone may add files.
TEST_F(Files, APlayersTmpfsOpenToEveryoneIsOpenToOtherUsers) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount a tmpfs for a made-up player";
    }
    const std::string path = dir / "tmpfs";
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(open_to_others_as(61002, path, "uid=61002,gid=61002,mode=1777"),
              std::optional<bool>(true));
    EXPECT_EQ(open_to_others_as(61002, path, "uid=61002,gid=61002,mode=0755"),
              std::optional<bool>(false));
}

} // namespace
