// Hostile install roots and a launcher without standard streams: every path the launcher
// builds survives the root, or, where the root can't name its directory, the launcher ends
// quietly without touching anything.
#include "bounds.h"
#include "extended_attributes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Runs = std::vector<std::vector<std::string>>;

const std::vector<std::string> PLAN = {"mymenu\tmenu:Ends_in=CAMPAIGN",
                                       "gameProject.exe\tmenu:Ends_in=QUIT"};
const Runs PLAYED = {{MENU}, {GAME, "-german", "-variationa"}};

// A relative path that makes `work`/path exactly `length` characters, in names of at most
// 200 characters.
std::string nested_name(const fs::path& work, std::size_t length) {
    std::string name;
    std::size_t total = work.string().size();
    while (total < length) {
        const std::size_t part = std::min<std::size_t>(200, length - total - 1);
        name += (name.empty() ? "" : "/") + std::string(part, 'd');
        total += part + 1;
    }
    return name;
}

// Every child started in the root, and the session played through.
void expect_played(const Install& install, const RunResult& result, const std::string& name) {
    expect_bounded("install root: " + name, result, 5, 64);
    EXPECT_EQ(install.runs(), PLAYED);
    for (const auto& record : install.records()) {
        EXPECT_EQ(record.front(), install.root().string());
    }
    const std::string menu = read_bytes(install.menu_file());
    EXPECT_EQ(plain_value(menu, "MenuSystem", "Call_to"), "Start");
    EXPECT_EQ(plain_value(menu, "MenuSystem", "Ends_in"), "QUIT");
    EXPECT_FALSE(shell_ran_below(install.work()));
}

TEST(HostileInstallRoots, ALongRootFromTheCurrentDirectoryWorks) {
    Install install;
    install.make_root(nested_name(install.work(), 4000));
    ASSERT_EQ(install.root().string().size(), 4000u);
    install.remove_registry();
    install.start_in(install.root());
    install.set_plan(PLAN);
    const RunResult result = install.launch();
    EXPECT_NE(result.stderr_text.find("No Registry- Pathes"), std::string::npos);
    expect_played(install, result, "4,000 characters");
}

TEST(HostileInstallRoots, EveryPrintableSpecialCharacterWorks) {
    const std::string special = " !\"#$%&'()*+,-.:;<=>?@[]^_`{|}~ $(touch PWNED);touch PWNED";
    for (const bool from_registry : {true, false}) {
        SCOPED_TRACE(from_registry ? "from the registry" : "from the current directory");
        Install install(special);
        if (!from_registry) {
            install.remove_registry();
            install.start_in(install.root());
        }
        install.set_plan(PLAN);
        expect_played(install, install.launch(),
                      from_registry ? "special characters, registry" : "special characters, cwd");
    }
}

// On Windows a backslash separates names, so a Linux directory with one in its name can't be
// named by a root: the launcher finds neither its files nor its children and ends.
TEST(HostileInstallRoots, ABackslashInADirectoryNameNamesNoDirectory) {
    Install install("Rera\\zoz");
    install.set_plan(PLAN);
    const RunResult result = install.launch({{"PATH", "/usr/bin:/bin"}});
    expect_bounded("install root: backslash in a name", result, 5, 64);
    EXPECT_EQ(install.runs(), Runs{});
    EXPECT_FALSE(fs::exists(install.menu_file()));
    EXPECT_FALSE(fs::exists(install.work() / "Rera"));
}

// A "Target" that names no directory leaves the launcher without its children; the player is
// told which root it could not enter, whether or not the trace is on.
TEST(HostileInstallRoots, ARootThatNamesNoDirectoryIsTold) {
    Install install;
    install.point_registry_at((install.work() / "no such dir").string());
    install.set_plan(PLAN);
    const RunResult result = install.launch({{"RERAZOZ_TRACE", ""}, {"PATH", "/usr/bin:/bin"}});
    expect_bounded("install root: no such directory", result, 5, 64);
    EXPECT_EQ(install.runs(), Runs{});
    const std::string told = "rerazoz: the install root \"" +
                             (install.work() / "no such dir").string() + "\" can't be entered";
    EXPECT_NE(result.stderr_text.find(told), std::string::npos) << result.stderr_text;
}

// A registry file copied from a Wine prefix's export names the root as a Windows path, and
// the session plays in the directory where the prefix's drive C: holds it.
TEST(HostileInstallRoots, AWindowsPathFromARegistryFileLiesOnThePrefixDrive) {
    Install install;
    const fs::path prefix = install.work() / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_symlink(install.work(), prefix / "dosdevices" / "c:");
    install.point_registry_at("C:\\Rerazoz");
    install.set_plan(PLAN);
    const RunResult result = install.launch({{"WINEPREFIX", prefix.string()}});
    expect_played(install, result, "a Windows path from a registry file");
    EXPECT_NE(result.stderr_text.find("rerazoz: \"C:\\Rerazoz\" is a Windows path: mapped "
                                      "through the drives of the Wine prefix \"" +
                                      prefix.string() + "\"\n"),
              std::string::npos)
        << result.stderr_text;
}

// With its standard streams closed, the launcher's files take the lowest descriptors; the
// trace it still writes must not land in a profile file.
TEST(HostileInstallRoots, ALauncherWithoutStandardStreamsDamagesNoFile) {
    Install install;
    install.set_plan(PLAN);
    RunOptions options = install.launch_options();
    options.close_standard_streams = true;
    const RunResult result = run_program(options);
    expect_bounded("launcher without standard streams", result, 5, 64);
    EXPECT_EQ(install.runs(), PLAYED);
    const std::string menu = read_bytes(install.menu_file());
    std::string problem;
    EXPECT_TRUE(well_formed(menu, problem)) << problem;
    EXPECT_EQ(menu.find("rerazoz:"), std::string::npos) << menu;
    EXPECT_EQ(plain_value(menu, "MenuSystem", "Call_to"), "Start");
}

// After the first menu, another user who may write the root's parent renames the root away and
// links a directory of their own in its place, with a menu-system file that asks for a game:
// the game that runs must be the one of the root the launcher entered, not theirs.
TEST(HostileInstallRoots, ARootRenamedAwayAndLinkedElsewhereStaysTheOneEntered) {
    Install install;
    const fs::path moved = install.work() / "Rerazoz.moved";
    const fs::path planted = install.work() / "planted";
    fs::create_directories(planted / "DATA");
    for (const char* part : {MENU, GAME}) {
        fs::copy_file(fault_child_program(), planted / part);
    }
    write_bytes(planted / "DATA" / "VT_MENUSYSTEM.INI", "[MenuSystem]\r\nEnds_in=CAMPAIGN\r\n");
    install.set_plan({std::string(MENU) + "\treplace-root:" + moved.string() + ":" +
                          planted.string() + "\tmenu:Ends_in=CAMPAIGN",
                      std::string(GAME) + "\tmenu:Ends_in=QUIT"});
    const RunResult result = install.launch({{"PATH", "/usr/bin:/bin"}});
    expect_bounded("install root renamed away and linked elsewhere", result, 5, 64);
    ASSERT_TRUE(fs::is_symlink(install.root())) << "the root was not replaced";
    const std::vector<std::vector<std::string>> records = install.records();
    ASSERT_EQ(records.size(), 2u) << result.stderr_text;
    EXPECT_EQ(records[0].front(), install.root().string());
    EXPECT_EQ(records[1].front(), moved.string());
    EXPECT_EQ(records[1][1], GAME);
}

struct PlantedRootCase {
    const char* what;
    mode_t mode;
    bool another_users; // else the player's own
    bool from_registry; // else the current directory, for want of a registry file
    bool played;
    bool acl_lets_another_write = false; // an ACL entry gives another user write permission
    bool as_plain_player = false;        // the player is the user "nobody", not root
};

// A player who starts the launcher without a registry file in a directory where anyone may put
// files (a /tmp of sorts) must not run the "mymenu" another user left there, nor read the
// profile files beside it, nor may root in its own /tmp, nor anyone in another user's own
// directory or one that an ACL lets another user write. A directory of root's that only a group
// may write (a shared install) and a root that the registry names are the player's choice, and
// play.
TEST(HostileInstallRoots, AFallbackDirectoryOpenToOtherUsersStartsNothingPlantedThere) {
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to give the directory to another user";
    }
    const uid_t other = unprivileged_uid();
    const std::vector<PlantedRootCase> cases = {
        {"sticky, world-writable, another user's", 01777, true, false, false},
        {"world-writable, another user's", 0777, true, false, false},
        // The player here is root, whose own such directory is the machine's shared one: a
        // player's own directory plays (tests/posix/files: DirectoriesOpenToOtherUsers).
        {"sticky, world-writable, root's own, the player root: a /tmp", 01777, false, false, false},
        {"group-writable, another user's", 0775, true, false, false},
        {"another user's, writable by that user alone", 0755, true, false, false},
        {"root's own, an ACL lets another user write", 0755, false, false, false, true},
        {"the player's own, sticky and world-writable", 01777, false, false, false, false, true},
        {"group-writable, set-group-ID, root's own: a shared install", 02775, false, false, true},
        {"sticky, world-writable, another user's, named by the registry", 01777, true, true, true},
    };
    for (const PlantedRootCase& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        if (!c.from_registry) {
            install.remove_registry();
            install.start_in(install.root());
        }
        install.set_plan(PLAN);
        if (!c.played) {
            fs::remove(install.data() / "SETTING.HAL"); // the set-up program would run too
        }
        const uid_t owner = c.another_users || c.as_plain_player ? other : ::geteuid();
        ASSERT_EQ(::chown(install.root().c_str(), owner, 0), 0);
        ASSERT_EQ(::chmod(install.root().c_str(), c.mode), 0);
        if (c.acl_lets_another_write &&
            !test_attributes::set_attribute(install.root(), test_attributes::ACCESS_ACL,
                                            test_attributes::acl_letting_user_write(other))) {
            GTEST_SKIP() << "no ACL on this file system: " << std::strerror(errno);
        }
        const RunResult result = install.launch({{"PATH", "/usr/bin:/bin"}}, 60, c.as_plain_player);
        if (c.played) {
            expect_played(install, result, c.what);
            continue;
        }
        expect_bounded(std::string("install root: ") + c.what, result, 5, 64);
        EXPECT_EQ(install.runs(), Runs{});
        EXPECT_NE(result.stderr_text.find("No Registry- Pathes"), std::string::npos);
        EXPECT_NE(result.stderr_text.find("rerazoz: no install root: the current directory \"" +
                                          install.root().string() +
                                          "\" can be written by other users, so no program"),
                  std::string::npos)
            << result.stderr_text;
        EXPECT_EQ(result.stderr_text.find("VT_"), std::string::npos) << result.stderr_text;
        EXPECT_FALSE(fs::exists(install.menu_file()));
    }
}

} // namespace
