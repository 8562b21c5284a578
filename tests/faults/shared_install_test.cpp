// An install that several players share, each with a user of their own and one group in
// common: a write by one player leaves the profile file writable for the others, a file the
// players may write is written even where they may not write its directory, and a symbolic
// link that one player plants in a directory they share turns no write of another onto a
// file of that other's own. The players are made-up ids that no account uses, taken in the
// child before the program starts: nothing is added to the system. Root only.
#include "extended_attributes.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using test_attributes::ACCESS_ACL;
using test_attributes::acl_letting_user_write;
using test_attributes::attributes_of;
using test_attributes::set_attribute;

constexpr gid_t PLAYERS = 61000;
const Identity PLAYER_A{61001, 61001, {PLAYERS}};
const Identity PLAYER_B{61002, 61002, {PLAYERS}};

// Why the players can't be made up here, or "" when they can.
std::string why_no_players() {
    if (!running_as_root()) {
        return "needs root, to run programs as two made-up players";
    }
    for (const uid_t id : {PLAYER_A.uid, PLAYER_B.uid}) {
        if (::getpwuid(id) != nullptr) {
            return "user id " + std::to_string(id) + " belongs to an account";
        }
    }
    for (const gid_t id : {PLAYERS, PLAYER_A.gid, PLAYER_B.gid}) {
        if (::getgrgid(id) != nullptr) {
            return "group id " + std::to_string(id) + " belongs to a group";
        }
    }
    return "";
}

#define REQUIRE_PLAYERS()                                                                          \
    do {                                                                                           \
        const std::string why = why_no_players();                                                  \
        if (!why.empty()) {                                                                        \
            GTEST_SKIP() << why;                                                                   \
        }                                                                                          \
    } while (false)

void own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What of a file decides who may write it: owner, group, mode, extended attributes (ACLs).
std::string access_of(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "missing";
    }
    std::string text = std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " +
                       std::to_string(info.st_mode & 07777);
    for (const auto& [name, value] : attributes_of(path)) {
        text += " " + name + "(" + std::to_string(value.size()) + " bytes)";
    }
    return text;
}

// rerazoz-profile set, run as `who`, with the trace on.
RunResult set_as(const Identity& who, const fs::path& file, const std::string& key,
                 const std::string& value) {
    RunOptions options;
    options.argv = {profile_tool(), "set", file.string(), "MenuSystem", key, value};
    options.dir = "/";
    options.env = {{"RERAZOZ_TRACE", "1"}};
    options.identity = who;
    options.timeout = 20;
    return run_program(options);
}

struct SharedFileCase {
    const char* what;
    mode_t data_mode; // DATA belongs to root and the players' group, never set-group-ID
    uid_t file_owner;
    gid_t file_group;
    mode_t file_mode;
    bool acl_for_b; // the file lets player B write by an ACL entry instead of its group
};

struct Turn {
    const Identity* who;
    const char* key;
    const char* value;
};

// Every player who could write the file before a write can write it after, whoever wrote.
TEST(SharedInstall, PlayersOfOneGroupKeepWritingASharedFile) {
    REQUIRE_PLAYERS();
    const std::vector<SharedFileCase> cases = {
        {"group-writable data, a file player A made", 0775, PLAYER_A.uid, PLAYERS, 0664, false},
        {"group-writable data, a file the installer made", 0775, 0, PLAYERS, 0664, false},
        {"data the players can't write, a file they can", 0755, 0, PLAYERS, 0664, false},
        {"group-writable data, a file player A shares with B by an ACL", 0775, PLAYER_A.uid,
         PLAYER_A.gid, 0660, true},
    };
    const std::vector<Turn> turns = {{&PLAYER_A, "Call_to", "A1"},
                                     {&PLAYER_B, "Restart", "B1"},
                                     {&PLAYER_A, "Ends_in", "A2"},
                                     {&PLAYER_B, "Call_to", "B2"}};
    for (const SharedFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        const fs::path file = install.menu_file();
        write_bytes(file, "[MenuSystem]\r\nCall_to=Start\r\n");
        own(file, c.file_owner, c.file_group, c.file_mode);
        if (c.acl_for_b && !set_attribute(file, ACCESS_ACL, acl_letting_user_write(PLAYER_B.uid))) {
            std::cout << c.what << " skipped: no ACL on this file system: " << std::strerror(errno)
                      << "\n";
            continue;
        }
        own(install.data(), 0, PLAYERS, c.data_mode);
        const std::string access = access_of(file);
        for (const Turn& turn : turns) {
            SCOPED_TRACE(std::string(turn.key) + "=" + turn.value);
            const RunResult result = set_as(*turn.who, file, turn.key, turn.value);
            EXPECT_EQ(result.status, 0) << result.stderr_text;
            EXPECT_EQ(access_of(file), access);
        }
        const std::string bytes = read_bytes(file);
        EXPECT_EQ(plain_value(bytes, "MenuSystem", "Call_to"), "B2");
        EXPECT_EQ(plain_value(bytes, "MenuSystem", "Restart"), "B1");
        EXPECT_EQ(plain_value(bytes, "MenuSystem", "Ends_in"), "A2");
        EXPECT_EQ(temporary_files(install.data()), std::vector<std::string>{});
    }
}

// Sets the plan of the next session and lets any player's children record their runs.
void plan_session(Install& install, const std::vector<std::string>& plan) {
    install.set_plan(plan);
    write_bytes(install.work() / "runs.txt", "");
    fs::permissions(install.work() / "runs.txt", fs::perms(0666));
}

RunResult launch_as(const Install& install, const Identity& who) {
    RunOptions options = install.launch_options();
    options.identity = who;
    options.timeout = 20;
    return run_program(options);
}

// Whole sessions in turn: the launcher's writes and the menu's both go through for each
// player, so no player reads keys another left (a stale "Restart" would never let go).
TEST(SharedInstall, EachPlayersSessionWritesTheSharedMenuSystemFile) {
    REQUIRE_PLAYERS();
    Install install;
    write_bytes(install.menu_file(), "[MenuSystem]\r\nCall_to=Exit\r\nRestart=NO\r\n");
    own(install.menu_file(), 0, PLAYERS, 0664);
    own(install.data(), 0, PLAYERS, 0775);
    const std::string access = access_of(install.menu_file());
    for (const auto& [who, name] :
         {std::pair{&PLAYER_A, "A"}, std::pair{&PLAYER_B, "B"}, std::pair{&PLAYER_A, "A again"}}) {
        SCOPED_TRACE(name);
        plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT\tmenu:Player=" + name});
        const RunResult result = launch_as(install, *who);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.stderr_text.find("(write failed)"), std::string::npos)
            << result.stderr_text;
        EXPECT_EQ(install.runs(), std::vector<std::vector<std::string>>{{MENU}});
        EXPECT_EQ(plain_value(read_bytes(install.menu_file()), "MenuSystem", "Player"), name);
        EXPECT_EQ(access_of(install.menu_file()), access);
    }
}

// A fresh install shared through a set-group-ID DATA: the menu-system file that the first
// player's session makes must take the next player's writes.
TEST(SharedInstall, AMenuSystemFileTheFirstPlayerMakesTakesTheNextPlayersWrites) {
    REQUIRE_PLAYERS();
    const mode_t umask_before = ::umask(022);
    Install install;
    own(install.data(), 0, PLAYERS, 02775);
    for (const auto& [who, name] : {std::pair{&PLAYER_A, "A"}, std::pair{&PLAYER_B, "B"}}) {
        SCOPED_TRACE(name);
        plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT\tmenu:Player=" + name});
        const RunResult result = launch_as(install, *who);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.stderr_text.find("(write failed)"), std::string::npos)
            << result.stderr_text;
        EXPECT_EQ(plain_value(read_bytes(install.menu_file()), "MenuSystem", "Player"), name);
    }
    const std::string group = std::to_string(PLAYER_A.uid) + ":" + std::to_string(PLAYERS) + " ";
    EXPECT_EQ(access_of(install.menu_file()), group + std::to_string(0664));
    ::umask(umask_before);
}

struct PlantedLinkCase {
    const char* what;
    mode_t data_mode;
    gid_t data_group;
    const Identity* link_owner;
    bool followed;
};

// Player B replaces the menu-system file by a link to player A's shell start-up file; A's
// session must not append its keys there. A's own link is followed as before.
TEST(SharedInstall, ALinkPlantedByAnotherPlayerTurnsNoWriteOntoTheVictimsFile) {
    REQUIRE_PLAYERS();
    const std::vector<PlantedLinkCase> cases = {
        {"sticky, world-writable data", 01777, 0, &PLAYER_B, false},
        {"world-writable data", 0777, 0, &PLAYER_B, false},
        {"group-writable data", 0775, PLAYERS, &PLAYER_B, false},
        {"group-writable data, the link player A's own", 0775, PLAYERS, &PLAYER_A, true},
    };
    const std::string startup = "export PATH=\"$HOME/bin:$PATH\"\n";
    for (const PlantedLinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        const fs::path home = install.work() / "home-a";
        fs::create_directory(home);
        own(home, PLAYER_A.uid, PLAYER_A.gid, 0755);
        const fs::path victim = home / ".profile";
        write_bytes(victim, startup);
        own(victim, PLAYER_A.uid, PLAYER_A.gid, 0644);
        fs::create_symlink(victim, install.menu_file());
        ASSERT_EQ(::lchown(install.menu_file().c_str(), c.link_owner->uid, c.link_owner->gid), 0);
        own(install.data(), 0, c.data_group, c.data_mode);

        plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT"});
        const RunResult result = launch_as(install, PLAYER_A);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(install.runs(), std::vector<std::vector<std::string>>{{MENU}});
        EXPECT_TRUE(fs::is_symlink(install.menu_file()));
        const bool refused = result.stderr_text.find(
                                 "refused: a symbolic link on the way belongs to another "
                                 "user, in a directory that others can write") != std::string::npos;
        EXPECT_EQ(refused, !c.followed) << result.stderr_text;
        EXPECT_EQ(result.stderr_text.find("Call_to = \"Start\" (write failed)") !=
                      std::string::npos,
                  !c.followed)
            << result.stderr_text;
        if (c.followed) {
            EXPECT_EQ(plain_value(read_bytes(victim), "MenuSystem", "Ends_in"), "QUIT");
        } else {
            EXPECT_EQ(read_bytes(victim), startup);
        }
    }
}

// A player's fresh install, played once under sudo: the menu-system file that root's session
// creates is the player's, so the player's next session writes it as before.
TEST(SharedInstall, AProfileFileRootCreatesInAPlayersInstallStaysThePlayers) {
    REQUIRE_PLAYERS();
    Install install;
    own(install.data(), PLAYER_A.uid, PLAYER_A.gid, 0755);
    plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT\tmenu:Player=root"});
    const RunResult as_root = install.launch();
    EXPECT_EQ(as_root.status, 0) << as_root.stderr_text;
    const std::string owner = std::to_string(PLAYER_A.uid) + ":" + std::to_string(PLAYER_A.gid);
    EXPECT_EQ(access_of(install.menu_file()).substr(0, owner.size() + 1), owner + " ");

    plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT\tmenu:Player=A"});
    const RunResult as_player = launch_as(install, PLAYER_A);
    EXPECT_EQ(as_player.status, 0);
    EXPECT_EQ(as_player.stderr_text.find("(write failed)"), std::string::npos)
        << as_player.stderr_text;
    EXPECT_EQ(plain_value(read_bytes(install.menu_file()), "MenuSystem", "Player"), "A");
    EXPECT_EQ(plain_value(read_bytes(install.menu_file()), "MenuSystem", "Call_to"), "Start");
}

// The environment that makes the program swap `data` for a link to `to` at its first flush
// (swap_at_flush.cpp), as the player could while root's write holds the directory's owner.
Environment swap_at_first_flush(const fs::path& data, const fs::path& to) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The hook is preloaded before a sanitizer's run-time library, which would refuse to run.
    const std::string asan_options =
        std::string(asan && asan[0] ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
    return {{"LD_PRELOAD", RRZ_SWAP_AT_FLUSH},
            {"RRZ_SWAP_DIR", data.string()},
            {"RRZ_SWAP_TO", to.string()},
            {"ASAN_OPTIONS", asan_options}};
}

// Root writes a player's missing menu-system file, with the profile tool or a whole session,
// and the player swaps DATA for a link to a directory of root's while the new version is
// flushed: the file must still go to the DATA that was checked, the player's, and nothing of
// the player's may appear in root's directory.
TEST(SharedInstall, ADirectorySwappedDuringRootsWriteGetsNoFileOfThePlayers) {
    REQUIRE_PLAYERS();
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "a launcher session" : "rerazoz-profile set");
        Install install;
        own(install.data(), PLAYER_A.uid, PLAYER_A.gid, 0755);
        const fs::path roots = install.work() / "roots-own";
        fs::create_directory(roots);
        own(roots, 0, 0, 0755);
        const Environment swap = swap_at_first_flush(install.data(), roots);
        RunResult result;
        if (session) {
            plan_session(install, {std::string(MENU) + "\tmenu:Ends_in=QUIT"});
            result = install.launch(swap);
        } else {
            RunOptions options;
            options.argv = {profile_tool(), "set",     install.menu_file().string(),
                            "MenuSystem",   "Call_to", "Start"};
            options.dir = "/";
            options.env = swap;
            result = run_program(options);
        }
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ASSERT_TRUE(fs::is_symlink(install.data())) << "the swap was not made";
        const fs::path checked = install.work() / "Rerazoz" / "DATA.moved";
        const std::string owner = std::to_string(PLAYER_A.uid) + ":" + std::to_string(PLAYER_A.gid);
        EXPECT_EQ(access_of(checked / "VT_MENUSYSTEM.INI").substr(0, owner.size() + 1),
                  owner + " ");
        EXPECT_NE(read_bytes(checked / "VT_MENUSYSTEM.INI").find("Call_to=Start"),
                  std::string::npos);
        for (const auto& entry : fs::directory_iterator(roots)) {
            EXPECT_EQ(access_of(entry.path()).substr(0, 4), "0:0 ") << entry.path();
        }
        EXPECT_EQ(temporary_files(roots), std::vector<std::string>{});
    }
}

} // namespace
