// A Wine prefix's first start: wineboot run before the first Windows program through a stand-in
// Wine, for the prefixes that need it, once in a session, and bounded; without a display, so
// with no notice.
#include "first_start.h"
#include "platform.h"
#include "scratch_dir.h"
#include "settings.h"
#include "windows_image.h"
#include "wine_prefix_check.h"
#include "wineboot_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::posix;
using Clock = std::chrono::steady_clock;

// A stand-in Wine: for "wineboot" it notes its words and overrides in boot.txt and does what
// RRZ_BOOT does (by default, makes the prefix's system.reg); for a program it notes its
// overrides in menu.txt and ends.
const std::string STAND_IN_WINE =
    "#!/bin/sh\n"
    "if [ \"$1\" = wineboot ]; then\n"
    "  printf '%s|%s\\n' \"$*\" \"$WINEDLLOVERRIDES\" >>\"$RRZ_LOG_DIR/boot.txt\"\n"
    "  prefix=${WINEPREFIX:-$HOME/.wine}\n"
    "  eval \"${RRZ_BOOT:-mkdir -p \\\"\\$prefix\\\" && : >\\\"\\$prefix/system.reg\\\"}\"\n"
    "  exit\n"
    "fi\n"
    "printf '%s\\n' \"$WINEDLLOVERRIDES\" >>\"$RRZ_LOG_DIR/menu.txt\"\n";

class FirstStart : public ::testing::Test {
  protected:
    void SetUp() override {
        forget_wine_prefixes();
        write_file(dir / "bin/wine", STAND_IN_WINE, 0755);
        write_file(dir / "base/MYMENU.EXE", windows_image(), 0644);
        std::filesystem::create_directories(dir / "home");
        std::filesystem::current_path(dir / "base");
    }
    void TearDown() override {
        use_session_settings({});
        forget_wine_prefixes();
    }

    // Starts the Windows menu program: true when it started.
    static bool start_menu() {
        int status = 0;
        return platform::start_process_and_wait("mymenu", status);
    }
    std::string boot_log() { return read_file(dir / "boot.txt"); }
    std::string menu_log() { return read_file(dir / "menu.txt"); }
    int boots() {
        const std::string log = boot_log();
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    CurrentDirGuard restore;
    ScratchDir dir;
    EnvGuard path{"PATH", "/usr/bin:/bin"};
    EnvGuard wine{"RERAZOZ_WINE", dir / "bin/wine"};
    EnvGuard home{"HOME", dir / "home"};
    EnvGuard log_dir{"RRZ_LOG_DIR", dir.path()};
    EnvGuard no_prefix{"WINEPREFIX", std::nullopt};
    EnvGuard no_overrides{"WINEDLLOVERRIDES", std::nullopt};
    EnvGuard no_boot{"RRZ_BOOT", std::nullopt};
    EnvGuard no_display{"DISPLAY", std::nullopt};
    EnvGuard no_trace{"RERAZOZ_TRACE", std::nullopt};
};

TEST_F(FirstStart, PrefixesThatAreMadeFirst) {
    struct Case {
        const char* what;
        std::optional<std::string> prefix; // WINEPREFIX, relative to the scratch directory
        const char* lay_out;               // what stands there before: "", "folder", "made", "file"
        bool made;
    };
    const std::vector<Case> cases = {
        {"no prefix yet: ~/.wine is made", std::nullopt, "", true},
        {"an empty folder the player made for it", std::nullopt, "folder", true},
        {"a prefix made already", std::nullopt, "made", false},
        {"WINEPREFIX names one not made yet", "prefixes/game", "", true},
        {"WINEPREFIX names a file: left to Wine", "prefixes/game", "file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_wine_prefixes();
        std::filesystem::remove_all(dir / "home/.wine");
        std::filesystem::remove_all(dir / "prefixes");
        std::filesystem::remove(dir / "boot.txt");
        const std::string prefix = c.prefix ? dir / *c.prefix : dir / "home/.wine";
        EnvGuard named("WINEPREFIX", c.prefix ? std::optional<std::string>(prefix) : std::nullopt);
        const std::string lay_out = c.lay_out;
        if (lay_out == "folder") {
            std::filesystem::create_directories(prefix);
        } else if (lay_out == "made") {
            write_file(prefix + "/system.reg", "WINE REGISTRY Version 2\n");
        } else if (lay_out == "file") {
            write_file(prefix, "");
        }
        EXPECT_TRUE(start_menu());
        EXPECT_EQ(boots(), c.made ? 1 : 0) << boot_log();
        EXPECT_EQ(std::filesystem::exists(prefix + "/system.reg"), lay_out != "file");
    }
}

TEST_F(FirstStart, NoPrefixWineWouldTake) {
    {
        EnvGuard relative("WINEPREFIX", "prefixes/game");
        EXPECT_TRUE(start_menu());
    }
    {
        EnvGuard no_home("HOME", std::nullopt);
        EXPECT_TRUE(start_menu());
    }
    EXPECT_EQ(boots(), 0);
    EXPECT_EQ(menu_log(), "\n\n");
}

// Wine's server writes system.reg when it ends, or half a minute on: the next start of the
// session finds none yet, and must not make the prefix again.
TEST_F(FirstStart, MadeOnceInASession) {
    EnvGuard makes_nothing("RRZ_BOOT", "true");
    EXPECT_TRUE(start_menu());
    EXPECT_TRUE(start_menu());
    EXPECT_EQ(boots(), 1);
    EXPECT_EQ(menu_log(), "\n\n");
}

// The menu-entry builder is off for wineboot alone, after the player's own overrides, which the
// menu gets as they are.
TEST_F(FirstStart, MenuBuilderOffForWinebootOnly) {
    EnvGuard own("WINEDLLOVERRIDES", "mscoree,mshtml=");
    EXPECT_TRUE(start_menu());
    EXPECT_EQ(boot_log(), "wineboot --init|mscoree,mshtml=;winemenubuilder.exe=d\n");
    EXPECT_EQ(menu_log(), "mscoree,mshtml=\n");
}

// With the settings' Prefix and DllOverrides, wineboot makes that prefix, with the settings'
// overrides before the builder's; the menu gets them without it.
TEST_F(FirstStart, PrefixAndOverridesOfTheSettings) {
    Settings settings;
    settings[Key::prefix] = Setting{dir / "settings prefix", dir / "settings.ini", 2, ""};
    settings[Key::dll_overrides] = Setting{"ddraw=n,b", dir / "settings.ini", 3, ""};
    use_session_settings(settings);
    EnvGuard own("WINEDLLOVERRIDES", "mscoree=");
    EXPECT_TRUE(start_menu());
    EXPECT_EQ(boot_log(), "wineboot --init|mscoree=;ddraw=n,b;winemenubuilder.exe=d\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "settings prefix/system.reg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "home/.wine"));
    EXPECT_EQ(menu_log(), "mscoree=;ddraw=n,b\n");
}

// The builder's override comes after the player's and the settings' own, and one of theirs
// that names it stays as it is.
TEST(WinebootOverrides, EnvironmentOfWineboot) {
    std::string home = "HOME=/home/p";
    std::string own = "WINEDLLOVERRIDES=ddraw=n";
    char* environment[] = {home.data(), own.data(), nullptr};
    struct Case {
        const char* in_effect;
        const char* overrides;
    };
    const Case cases[] = {
        {"", "winemenubuilder.exe=d"},
        {"mscoree,mshtml=", "mscoree,mshtml=;winemenubuilder.exe=d"},
        {"ddraw=n;dsound=b", "ddraw=n;dsound=b;winemenubuilder.exe=d"},
        {"winemenubuilder.exe=n", "winemenubuilder.exe=n"},
        {"mshtml,WineMenuBuilder.EXE=b", "mshtml,WineMenuBuilder.EXE=b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in_effect);
        EXPECT_EQ(wineboot_environment(environment, c.in_effect),
                  (std::vector<std::string>{home, std::string("WINEDLLOVERRIDES=") + c.overrides}));
    }
}

TEST(WinebootBound, ShortenedForTestsOnly) {
    const std::pair<std::optional<std::string>, long> cases[] = {
        {std::nullopt, 180}, {"3", 3},    {"179", 179}, {"180", 180}, {"500", 180},
        {"0", 180},          {"-5", 180}, {"3s", 180},  {"", 180},
    };
    for (const auto& [asked, seconds] : cases) {
        SCOPED_TRACE(asked.value_or("(unset)"));
        EnvGuard bound("RRZ_TEST_PREFIX_SECONDS", asked);
        EXPECT_EQ(wineboot_bound().count(), seconds);
    }
}

// A wineboot that fails: the start is refused with a line naming its end, after Wine's own
// words passed on, and no later start of the session tries again.
TEST_F(FirstStart, WinebootThatFails) {
    EnvGuard fails("RRZ_BOOT", "echo 'wine: could not load kernel32.dll' >&2; exit 3");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start_menu());
    EXPECT_FALSE(start_menu());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string prefix = "\"" + dir / "home/.wine" + "\"";
    EXPECT_EQ(said.find("wine: could not load kernel32.dll\n"), 0u) << said;
    EXPECT_NE(said.find("rerazoz: Wine prefix " + prefix + " not made: \"" + dir / "bin/wine" +
                        " wineboot --init\" ended with status 3 after "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("rerazoz: \"" + dir / "base/MYMENU.EXE" +
                        "\" is not started: the Wine prefix " + prefix +
                        " could not be made in this session\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(boots(), 1);
    EXPECT_EQ(menu_log(), "");
}

// A wineboot that never ends is stopped at the bound, and the start refused.
TEST_F(FirstStart, WinebootStoppedAtTheBound) {
    EnvGuard bound("RRZ_TEST_PREFIX_SECONDS", "1");
    EnvGuard sleeps("RRZ_BOOT", "echo \"$$\" >\"$RRZ_LOG_DIR/boot.pid\"; exec sleep 60");
    testing::internal::CaptureStderr();
    const Clock::time_point began = Clock::now();
    EXPECT_FALSE(start_menu());
    const auto took = Clock::now() - began;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_NE(said.find("rerazoz: Wine prefix \"" + dir / "home/.wine" +
                        "\" not made after 1 s: \"" + dir / "bin/wine" +
                        " wineboot --init\" had not ended, and was stopped\n"),
              std::string::npos)
        << said;
    const pid_t boot = static_cast<pid_t>(std::stol(read_file(dir / "boot.pid")));
    EXPECT_NE(::kill(boot, 0), 0) << "wineboot is still running";
    EXPECT_EQ(menu_log(), "");
}

// A wineboot that writes without end (Wine with every debug channel on) is stopped at the
// bound all the same: the wait reads its output in pieces and looks at the time between them.
// The flood goes to /dev/null here, not into the test's log.
TEST_F(FirstStart, FloodOfOutputStoppedAtTheBound) {
    EnvGuard bound("RRZ_TEST_PREFIX_SECONDS", "1");
    // Four writers, so that the pipe is never empty; the three left over die of SIGPIPE once
    // the launcher has closed its end.
    EnvGuard floods("RRZ_BOOT", "for i in 1 2 3; do yes 'trace:everything' >&2 & done; "
                                "exec yes 'trace:everything' >&2");
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    ASSERT_GE(null, 0);
    ::dup2(null, STDERR_FILENO);
    const Clock::time_point began = Clock::now();
    const bool started = start_menu();
    const auto took = Clock::now() - began;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(null);
    EXPECT_FALSE(started);
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(menu_log(), "");
}

// What wineboot starts (Wine's server, its services) keeps its standard error open after it
// has ended: the start goes on at wineboot's end, not the pipe's.
TEST_F(FirstStart, PipeHeldOpenAfterWinebootsEnd) {
    EnvGuard leaves("RRZ_BOOT", "sh -c 'echo \"$$\" >\"$RRZ_LOG_DIR/server.pid\"; exec sleep 60' &"
                                " mkdir -p \"$prefix\" && : >\"$prefix/system.reg\"");
    const Clock::time_point began = Clock::now();
    EXPECT_TRUE(start_menu());
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(20));
    EXPECT_EQ(menu_log(), "\n");
    const std::string server = read_file(dir / "server.pid");
    ASSERT_FALSE(server.empty());
    ::kill(static_cast<pid_t>(std::stol(server)), SIGKILL);
}

TEST(WinePrefixCheck, WhatEachPrefixNeeds) {
    ScratchDir dir;
    const uid_t me = ::getuid();
    write_file(dir / "made/system.reg", "");
    std::filesystem::create_directories(dir / "empty");
    write_file(dir / "file", "");
    struct Case {
        const char* what;
        std::string prefix;
        uid_t player;
        PrefixNeed need;
    };
    const std::vector<Case> cases = {
        {"made", dir / "made", me, PrefixNeed::ready},
        {"made, whoever owns it", dir / "made", me + 1, PrefixNeed::ready},
        {"an empty folder of the player's", dir / "empty", me, PrefixNeed::make},
        {"an empty folder of another user's", dir / "empty", me + 1, PrefixNeed::left_to_wine},
        {"a file", dir / "file", me, PrefixNeed::left_to_wine},
        {"below a file", dir / "file/prefix", me, PrefixNeed::left_to_wine},
        {"missing", dir / "missing", me, PrefixNeed::make},
        {"missing, with the folder above", dir / "missing/too/prefix", me, PrefixNeed::make},
        {"missing, a trailing slash", dir / "missing/", me, PrefixNeed::make},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_wine_prefix(c.prefix, c.player).need, c.need);
    }
}

// Root makes no prefix in another user's folder (sudo with the player's HOME): it would be
// root's, and Wine would refuse it to the player. As root the test gives the folder to nobody;
// as another user it is that user's already.
TEST(WinePrefixCheck, RootInAnotherUsersFolder) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "home");
    const bool root = ::getuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "home").c_str(), 65534, 65534), 0);
    }
    const PrefixCheck check = check_wine_prefix(dir / "home/.wine", 0);
    EXPECT_EQ(check.need, PrefixNeed::root_elsewhere);
    EXPECT_EQ(check.holder, dir / "home");
    if (root) {
        std::filesystem::create_directories(dir / "roots");
        EXPECT_EQ(check_wine_prefix(dir / "roots/.wine", 0).need, PrefixNeed::make);
    }
    // A folder at the prefix's name is made there already: root's own is made, another
    // user's left to Wine, which refuses it.
    std::filesystem::create_directories(dir / "home/.wine");
    EXPECT_EQ(check_wine_prefix(dir / "home/.wine", 0).need,
              root ? PrefixNeed::make : PrefixNeed::left_to_wine);
}

TEST_F(FirstStart, RootStartsNothingInAnotherUsersHome) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root, to give the home to another user";
    }
    ASSERT_EQ(::chown((dir / "home").c_str(), 65534, 65534), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start_menu());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "rerazoz: \"" + dir / "base/MYMENU.EXE" +
                        "\" is not started: the Wine prefix \"" + dir / "home/.wine" +
                        "\" does not exist yet, and the launcher runs as root: made now, in \"" +
                        dir / "home" +
                        "\", which belongs to another user, it would be root's, and Wine would "
                        "refuse it to that user; start the game as that user\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "home/.wine"));
    EXPECT_EQ(boots(), 0);
    EXPECT_EQ(menu_log(), "");
}

} // namespace
