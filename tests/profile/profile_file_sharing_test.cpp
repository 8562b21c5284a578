// What a write keeps of a file besides its bytes, so that everyone who could write it still
// can: extended attributes (ACLs among them), its other names, its read-only state; and the
// symbolic links a write refuses in directories that others can write. The same with two real
// players: tests/faults/shared_install_test.cpp.
#include "extended_attributes.h"
#include "profile_engine.h"
#include "profile_test_support.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

using namespace test_attributes;
using profile_engine::set_string;
using profile_engine::WriteFailure;

// Ids of no account: ACL entries and owners that belong to no one on the machine.
constexpr uid_t OTHER_PLAYER = 61002;
constexpr uid_t DIRECTORY_OWNER = 61001;

struct stat status_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A default ACL that would give every new file in the directory an access ACL of its own.
std::string default_acl_for_new_files() {
    return acl_value({{ACL_USER_OBJ, 7},
                      {ACL_USER, 7, OTHER_PLAYER},
                      {ACL_GROUP_OBJ, 5},
                      {ACL_MASK, 7},
                      {ACL_OTHER, 5}});
}

struct AttributeCase {
    const char* what;
    std::map<std::string, std::string> file; // the old file's attributes
    bool directory_default_acl;
};

TEST(ProfileFileSharing, AWriteCarriesEveryExtendedAttributeOverAndAddsNone) {
    const std::vector<AttributeCase> cases = {
        {"a user attribute", {{"user.rerazoz.origin", "installer"}}, false},
        {"an ACL that lets another player write",
         {{ACCESS_ACL, acl_letting_user_write(OTHER_PLAYER)}},
         false},
        {"no attribute, in a directory whose default ACL a new file inherits", {}, true},
        {"an ACL and a user attribute, in a directory with a default ACL",
         {{ACCESS_ACL, acl_letting_user_write(61003)}, {"user.note", ""}},
         true},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const std::string file = dir / "a.ini";
        write_file(file, "[s]\r\nk=1\r\n", 0640);
        for (const auto& [name, value] : c.file) {
            if (!set_attribute(file, name.c_str(), value)) {
                GTEST_SKIP() << "no " << name << " on this file system: " << std::strerror(errno);
            }
        }
        if (c.directory_default_acl &&
            !set_attribute(dir.path(), DEFAULT_ACL, default_acl_for_new_files())) {
            GTEST_SKIP() << "no default ACL on this file system: " << std::strerror(errno);
        }
        const auto before = attributes_of(file);
        const struct stat old = status_of(file);
        ASSERT_TRUE(set_string(file, "s", "k", "2"));
        EXPECT_EQ(read_file(file), "[s]\r\nk=2\r\n");
        EXPECT_EQ(attributes_of(file), before);
        EXPECT_EQ(status_of(file).st_mode, old.st_mode);
        EXPECT_NE(status_of(file).st_ino, old.st_ino); // still the atomic replacement
        EXPECT_EQ(dir.entry_count(), 1u);
    }
}

// Another name of the file (a hard link) sees every write: the file is written in place,
// grown or cut to the new content.
TEST(ProfileFileSharing, AFileOfSeveralNamesIsWrittenInPlace) {
    const std::string old = "[s]\r\nk=medium\r\nz=tail\r\n";
    for (const char* value : {"a value much longer than the one before", "s", "simple", ""}) {
        SCOPED_TRACE(value);
        const ScratchDir dir;
        write_file(dir / "a.ini", old, 0640);
        ASSERT_EQ(::link((dir / "a.ini").c_str(), (dir / "b.ini").c_str()), 0);
        const ino_t inode = status_of(dir / "a.ini").st_ino;
        ASSERT_TRUE(set_string(dir / "a.ini", "s", "k", value));
        const std::string expected = "[s]\r\nk=" + std::string(value) + "\r\nz=tail\r\n";
        EXPECT_EQ(read_file(dir / "b.ini"), expected);
        EXPECT_EQ(status_of(dir / "a.ini").st_ino, inode);
        EXPECT_EQ(status_of(dir / "a.ini").st_nlink, 2u);
        EXPECT_EQ(status_of(dir / "a.ini").st_mode & 07777, 0640u);
        EXPECT_EQ(dir.entry_count(), 2u);
    }
}

// A write in place that needs room the disk doesn't have fails before it overwrites an old
// byte.
TEST(ProfileFileSharing, AFullDiskStopsAWriteInPlaceWithTheOldFileWhole) {
    const ScratchDir dir;
    const std::string old = "[s]\r\nk=1\r\n" + std::string(4000, ';') + "\r\n";
    write_file(dir / "a.ini", old);
    ASSERT_EQ(::link((dir / "a.ini").c_str(), (dir / "b.ini").c_str()), 0);
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(set_string(dir / "a.ini", "s", "k", std::string(200, 'n').c_str()));
    }
    EXPECT_EQ(read_file(dir / "b.ini"), old);
}

// Without any write bit a file is read-only for every writer, a privileged one too, whichever
// way it would be written.
TEST(ProfileFileSharing, AFileWithoutWriteBitsIsWrittenByNoOne) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        for (const bool two_names : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (two_names ? ", two names" : ", one name"));
            const ScratchDir dir;
            write_file(dir / "a.ini", "[s]\r\nk=1\r\n", mode);
            if (two_names) {
                ASSERT_EQ(::link((dir / "a.ini").c_str(), (dir / "b.ini").c_str()), 0);
            }
            const ino_t inode = status_of(dir / "a.ini").st_ino;
            EXPECT_FALSE(set_string(dir / "a.ini", "s", "k", "2"));
            EXPECT_FALSE(set_string(dir / "a.ini", "s", "new", "2"));
            EXPECT_EQ(read_file(dir / "a.ini"), "[s]\r\nk=1\r\n");
            EXPECT_EQ(status_of(dir / "a.ini").st_ino, inode);
            EXPECT_EQ(status_of(dir / "a.ini").st_mode & 07777, mode);
        }
    }
}

// Whose a link or a directory is, as the tests give them out.
enum class Who { writer, directory_owner, stranger };

struct LinkCase {
    const char* what;
    mode_t directory_mode; // of the directory that holds the profile file's link
    Who link_owner;
    bool followed;
    bool second_link = false; // the link leads to a stranger's link in a sticky directory
};

// Gives `path` (a link itself, not its target) to `who`; only root can give it away.
void give(const std::string& path, Who who) {
    const uid_t uid = who == Who::writer            ? ::geteuid()
                      : who == Who::directory_owner ? DIRECTORY_OWNER
                                                    : OTHER_PLAYER;
    ASSERT_EQ(::lchown(path.c_str(), uid, static_cast<gid_t>(-1)), 0) << path;
}

// Anyone who may write a directory can put a link there to a file of the writer's own (a
// shell start-up file): in such a directory a write follows only the writer's links and the
// directory owner's, as Linux does in sticky directories that everyone may write.
TEST(ProfileFileSharing, ALinkInADirectoryOthersCanWriteIsFollowedOnlyWhenTrusted) {
    const std::vector<LinkCase> cases = {
        {"sticky, world-writable: the writer's link", 01777, Who::writer, true},
        {"sticky, world-writable: the directory owner's link", 01777, Who::directory_owner, true},
        {"sticky, world-writable: a stranger's link", 01777, Who::stranger, false},
        {"world-writable: a stranger's link", 0777, Who::stranger, false},
        {"group-writable: a stranger's link", 0775, Who::stranger, false},
        {"writable by its owner only: a stranger's link", 0755, Who::stranger, true},
        {"the writer's link to a stranger's link in a sticky directory", 0755, Who::writer, false,
         true},
    };
    const bool root = ::geteuid() == 0;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.link_owner != Who::writer || c.second_link)) {
            continue; // only root can give a link away; the writer's own links are tested
        }
        const ScratchDir dir;
        const std::string victim = dir / "victim";
        write_file(victim, "export PATH\n", 0644);
        std::string pointed = victim;
        if (c.second_link) {
            ASSERT_EQ(::mkdir((dir / "tmp").c_str(), 0755), 0);
            ASSERT_EQ(::symlink(victim.c_str(), (dir / "tmp/planted").c_str()), 0);
            give(dir / "tmp/planted", Who::stranger);
            ASSERT_EQ(::chmod((dir / "tmp").c_str(), 01777), 0);
            pointed = "../tmp/planted";
        }
        ASSERT_EQ(::mkdir((dir / "DATA").c_str(), 0755), 0);
        const std::string file = dir / "DATA/VT_MENUSYSTEM.INI";
        ASSERT_EQ(::symlink(pointed.c_str(), file.c_str()), 0);
        if (root) {
            give(file, c.link_owner);
            ASSERT_EQ(::chown((dir / "DATA").c_str(), DIRECTORY_OWNER, static_cast<gid_t>(-1)), 0);
        }
        ASSERT_EQ(::chmod((dir / "DATA").c_str(), c.directory_mode), 0);

        WriteFailure failure = WriteFailure::none;
        EXPECT_EQ(set_string(file, "MenuSystem", "Call_to", "Start", failure), c.followed);
        EXPECT_EQ(failure, c.followed ? WriteFailure::none : WriteFailure::foreign_link);
        EXPECT_EQ(read_file(victim),
                  c.followed ? "export PATH\n[MenuSystem]\nCall_to=Start\n" : "export PATH\n");
        EXPECT_TRUE(S_ISLNK(status_of(file).st_mode));
    }
}

// The same rule for a link in place of the directory that holds the file: a stranger's DATA
// link in a directory others can write would turn the write into a directory of the writer's.
TEST(ProfileFileSharing, ALinkInPlaceOfTheFilesDirectoryFollowsTheSameRule) {
    const std::vector<LinkCase> cases = {
        {"sticky, world-writable: a stranger's link", 01777, Who::stranger, false},
        {"group-writable: a stranger's link", 0775, Who::stranger, false},
        {"sticky, world-writable: the writer's link", 01777, Who::writer, true},
        {"sticky, world-writable: the directory owner's link", 01777, Who::directory_owner, true},
        {"writable by its owner only: a stranger's link", 0755, Who::stranger, true},
    };
    const bool root = ::geteuid() == 0;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && c.link_owner != Who::writer) {
            continue; // only root can give a link away; the writer's own links are tested
        }
        const ScratchDir dir;
        ASSERT_EQ(::mkdir((dir / "victim").c_str(), 0755), 0);
        write_file(dir / "victim/VT_MENUSYSTEM.INI", "export PATH\n", 0644);
        ASSERT_EQ(::mkdir((dir / "shared").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("../victim", (dir / "shared/DATA").c_str()), 0);
        if (root) {
            give(dir / "shared/DATA", c.link_owner);
            ASSERT_EQ(::chown((dir / "shared").c_str(), DIRECTORY_OWNER, static_cast<gid_t>(-1)),
                      0);
        }
        ASSERT_EQ(::chmod((dir / "shared").c_str(), c.directory_mode), 0);

        WriteFailure failure = WriteFailure::none;
        EXPECT_EQ(set_string(dir / "shared/DATA/VT_MENUSYSTEM.INI", "MenuSystem", "Call_to",
                             "Start", failure),
                  c.followed);
        EXPECT_EQ(failure, c.followed ? WriteFailure::none : WriteFailure::foreign_link);
        EXPECT_EQ(read_file(dir / "victim/VT_MENUSYSTEM.INI"),
                  c.followed ? "export PATH\n[MenuSystem]\nCall_to=Start\n" : "export PATH\n");
    }
}

struct NewFileModeCase {
    const char* what;
    mode_t directory_mode;
    bool other_group; // the directory's group is not the writer's (root only)
    bool file_exists; // with mode 0644, which it keeps
    mode_t mode;      // the file's mode after the write, under the umask 022
};

// A file made in a directory its group may write gets the group-write bit, when it has the
// directory's group, so the next player of the group can write it; never the other-write bit.
TEST(ProfileFileSharing, ANewFileInADirectoryItsGroupMayWriteIsTheGroups) {
    const std::vector<NewFileModeCase> cases = {
        {"group-writable", 0775, false, false, 0664},
        {"group-writable, set-group-ID, another group", 02775, true, false, 0664},
        {"world-writable", 0777, false, false, 0664},
        {"sticky, world-writable", 01777, false, false, 0664},
        {"writable by its owner only", 0755, false, false, 0644},
        {"group-writable, another group, not set-group-ID", 0775, true, false, 0644},
        {"group-writable, set-group-ID, an existing file", 02775, true, true, 0644},
    };
    const mode_t umask_before = ::umask(022);
    for (const NewFileModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other_group && ::geteuid() != 0) {
            continue; // only root can give the directory a group of no account
        }
        const ScratchDir dir;
        const std::string data = dir / "DATA";
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        const std::string file = data + "/VT_MENUSYSTEM.INI";
        if (c.other_group) {
            ASSERT_EQ(::chown(data.c_str(), static_cast<uid_t>(-1), 61004), 0);
        }
        ASSERT_EQ(::chmod(data.c_str(), c.directory_mode), 0);
        if (c.file_exists) {
            write_file(file, "[MenuSystem]\r\n", 0644);
        }
        ASSERT_TRUE(set_string(file, "MenuSystem", "Call_to", "Start"));
        EXPECT_EQ(status_of(file).st_mode & 07777, c.mode);
        ASSERT_TRUE(set_string(file, "MenuSystem", "Call_to", "Exit")); // a replace keeps it
        EXPECT_EQ(status_of(file).st_mode & 07777, c.mode);
    }
    ::umask(umask_before);
}

struct NewFileOwnerCase {
    const char* what;
    uid_t directory_uid;
    gid_t directory_gid;
    bool file_exists; // then of OTHER_PLAYER, and it keeps that owner
    uid_t uid;        // the file's owner after the write
    gid_t gid;
};

// A file that root creates in a directory it doesn't own takes the directory's owner and group,
// so one run under sudo leaves a player's install writable for the player.
TEST(ProfileFileSharing, AFileRootCreatesTakesTheOwnerOfTheDirectory) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to create files in directories of made-up players";
    }
    constexpr gid_t DIRECTORY_GROUP = 61004;
    const std::vector<NewFileOwnerCase> cases = {
        {"a player's directory", DIRECTORY_OWNER, DIRECTORY_GROUP, false, DIRECTORY_OWNER,
         DIRECTORY_GROUP},
        {"root's directory, another group", 0, DIRECTORY_GROUP, false, 0, ::getegid()},
        {"an existing file keeps its own owner", DIRECTORY_OWNER, DIRECTORY_GROUP, true,
         OTHER_PLAYER, OTHER_PLAYER},
    };
    for (const NewFileOwnerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const std::string data = dir / "DATA";
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        const std::string file = data + "/VT_MENUSYSTEM.INI";
        if (c.file_exists) {
            write_file(file, "[MenuSystem]\r\n", 0664);
            ASSERT_EQ(::chown(file.c_str(), OTHER_PLAYER, OTHER_PLAYER), 0);
        }
        ASSERT_EQ(::chown(data.c_str(), c.directory_uid, c.directory_gid), 0);
        ASSERT_TRUE(set_string(file, "MenuSystem", "Call_to", "Start"));
        EXPECT_NE(read_file(file).find("Call_to=Start"), std::string::npos);
        const struct stat info = status_of(file);
        EXPECT_EQ(info.st_uid, c.uid);
        EXPECT_EQ(info.st_gid, c.gid);
    }
}

} // namespace
