// What the player's settings add to a start: the wrapper, the Wine desktop, the environment
// and the DLL overrides; and a setting that can't be used, which starts nothing.
#include "child_start.h"
#include "platform.h"
#include "scratch_dir.h"
#include "settings.h"
#include "settings_report.h"
#include "windows_image.h"
#include "wine_desktop.h"
#include "wine_overrides.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

std::string script(const std::string& body) {
    return "#!/bin/sh\n" + body + "\n";
}

// Every program here records its name, its arguments and the variables the settings touch,
// one line each, into $RRZ_ARGS_OUT.
const std::string RECORD = "{ printf 'run=%s\\n' \"$0\"; for a in \"$@\"; do printf 'arg=%s\\n' "
                           "\"$a\"; done; printf 'env=%s|%s|%s|%s\\n' \"$WINEPREFIX\" "
                           "\"$WINEDLLOVERRIDES\" \"$DXVK_HUD\" \"$OWN\"; } >> \"$RRZ_ARGS_OUT\"";

class SettingsStart : public ::testing::Test {
  protected:
    void SetUp() override {
        // Prefixes made already (the settings' own and ~/.wine): the stand-in Wine makes none,
        // and the launcher makes a missing one before the first start (first_start_test.cpp).
        write_file(dir / "prefix/system.reg", "WINE REGISTRY Version 2\n");
        write_file(dir / "home/.wine/system.reg", "WINE REGISTRY Version 2\n");
        write_file(dir / "bin/fake-wine", script(RECORD), 0755);
        // The wrapper takes two words of its own, then runs the rest.
        write_file(dir / "bin/wrap", script(RECORD + "\nshift 2\nexec \"$@\""), 0755);
        write_file(dir / "base/MYMENU.EXE", windows_image(), 0644);
        write_file(dir / "base/native", script(RECORD), 0755);
        std::filesystem::current_path(dir / "base");
        forget_wine_desktop();
    }
    void TearDown() override {
        use_session_settings({});
        forget_refusing_setting();
        forget_wine_desktop();
    }
    Setting from_file(const std::string& value) { return {value, dir / "settings.ini", 3, ""}; }
    bool run(const std::string& command_line) {
        int status = -1;
        return platform::start_process_and_wait(command_line, status);
    }
    std::string recorded() { return read_file(dir / "out.txt"); }

    CurrentDirGuard restore;
    ScratchDir dir;
    EnvGuard out{"RRZ_ARGS_OUT", dir / "out.txt"};
    EnvGuard path{"PATH", dir / "bin:/usr/bin:/bin"};
    EnvGuard wine{"RERAZOZ_WINE", dir / "bin/fake-wine"};
    EnvGuard no_prefix{"WINEPREFIX", std::nullopt};
    EnvGuard home{"HOME", dir / "home"};
    EnvGuard no_overrides{"WINEDLLOVERRIDES", std::nullopt};
    EnvGuard no_hud{"DXVK_HUD", std::nullopt};
    EnvGuard no_trace{"RERAZOZ_TRACE", std::nullopt};
    EnvGuard no_display{"DISPLAY", std::nullopt};
};

// The wrapper's words come first, the Wine program or the native child after them.
TEST_F(SettingsStart, Wrapper) {
    Settings settings;
    settings[Key::wrapper] = from_file("wrap --flag 'two words'");
    use_session_settings(settings);
    ASSERT_TRUE(run("mymenu \"my mission.scn\" -us"));
    ASSERT_TRUE(run("native -x"));
    const std::string env = "env=|||\n";
    EXPECT_EQ(recorded(), "run=" + dir / "bin/wrap" +
                              "\narg=--flag\narg=two words\narg=" + dir / "bin/fake-wine" +
                              "\narg=./mymenu.exe\narg=my mission.scn\narg=-us\n" + env +
                              "run=" + dir / "bin/fake-wine" +
                              "\narg=./mymenu.exe\narg=my mission.scn\narg=-us\n" + env +
                              "run=" + dir / "bin/wrap" +
                              "\narg=--flag\narg=two words\narg=./native\narg=-x\n" + env +
                              "run=./native\narg=-x\n" + env);
}

// Desktop: the prefix's desktop keys set through Wine before the first Windows program (once)
// and put back at the end; the programs themselves start as always. A note of what to put
// back, left by a session that could not, is put back at the next session's first Windows
// program. (The stand-in Wine changes no user.reg; the test writes what Wine would.)
TEST_F(SettingsStart, DesktopKeysSetAndPutBack) {
    std::filesystem::create_directories(dir / "state/rerazoz");
    EnvGuard state("XDG_STATE_HOME", dir / "state");
    const auto user_reg = [&](const std::string& values) {
        write_file(dir / "prefix/user.reg", "WINE REGISTRY Version 2\n\n"
                                            "[Software\\\\Wine\\\\Explorer] 1700000000\n" +
                                                values);
    };
    const std::string env = "env=" + dir / "prefix" + "|||\n";
    const auto reg = [&](const std::string& args) {
        std::string lines = "run=" + dir / "bin/fake-wine" + "\narg=reg";
        for (std::size_t at = 0; at <= args.size();) {
            const std::size_t end = std::min(args.find(' ', at), args.size());
            lines += "\narg=" + args.substr(at, end - at);
            at = end + 1;
        }
        return lines + "\n" + env;
    };
    const std::string desktops = "HKCU\\Software\\Wine\\Explorer\\Desktops";
    const std::string explorer = "HKCU\\Software\\Wine\\Explorer";
    const std::string player_keys = "\"Desktop\"=\"Default\"\n";
    const std::string session_keys =
        "\"Desktop\"=\"rerazoz\"\n[Software\\\\Wine\\\\Explorer\\\\Desktops] 1700000000\n"
        "\"rerazoz\"=\"640x480\"\n";
    Settings settings;
    settings[Key::prefix] = from_file(dir / "prefix");
    use_session_settings(settings);

    // A session killed while its desktop was set: the next one puts the player's back.
    user_reg(session_keys);
    write_file(dir / "state/rerazoz/wine-desktop.note",
               "prefix=" + dir / "prefix" + "\nwine=" + dir / "bin/fake-wine" +
                   "\ndesktop=Default\nset-desktop=rerazoz\nset-size=640x480\n");
    ASSERT_TRUE(run("mymenu"));
    EXPECT_EQ(recorded(), reg("delete " + desktops + " /v rerazoz /f") +
                              reg("add " + explorer + " /v Desktop /d Default /f") +
                              "run=" + dir / "bin/fake-wine" + "\narg=./mymenu.exe\n" + env);
    EXPECT_FALSE(std::filesystem::exists(dir / "state/rerazoz/wine-desktop.note"));

    // A session with Desktop: set before the first program, not again, put back at the end.
    forget_wine_desktop();
    std::filesystem::remove(dir / "out.txt");
    user_reg(player_keys);
    settings[Key::desktop] = from_file("640x480");
    use_session_settings(settings);
    ASSERT_TRUE(run("mymenu"));
    ASSERT_TRUE(run("mymenu"));
    EXPECT_TRUE(std::filesystem::exists(dir / "state/rerazoz/wine-desktop.note"));
    user_reg(session_keys);
    put_back_wine_desktop();
    const std::string program = "run=" + dir / "bin/fake-wine" + "\narg=./mymenu.exe\n" + env;
    EXPECT_EQ(recorded(), reg("add " + desktops + " /v rerazoz /d 640x480 /f") +
                              reg("add " + explorer + " /v Desktop /d rerazoz /f") + program +
                              program + reg("delete " + desktops + " /v rerazoz /f") +
                              reg("add " + explorer + " /v Desktop /d Default /f"));
    EXPECT_FALSE(std::filesystem::exists(dir / "state/rerazoz/wine-desktop.note"));
}

TEST(WineDesktop, KeyCommands) {
    const DesktopKeys none;
    const DesktopKeys ours{"rerazoz", "1024x768"};
    const DesktopKeys players{"Default", std::nullopt};
    using Commands = std::vector<std::vector<std::string>>;
    EXPECT_EQ(desktop_key_commands(ours, ours), Commands{});
    EXPECT_EQ(desktop_key_commands(none, ours),
              (Commands{{"reg", "add", "HKCU\\Software\\Wine\\Explorer\\Desktops", "/v", "rerazoz",
                         "/d", "1024x768", "/f"},
                        {"reg", "add", "HKCU\\Software\\Wine\\Explorer", "/v", "Desktop", "/d",
                         "rerazoz", "/f"}}));
    EXPECT_EQ(desktop_key_commands(ours, players),
              (Commands{{"reg", "delete", "HKCU\\Software\\Wine\\Explorer\\Desktops", "/v",
                         "rerazoz", "/f"},
                        {"reg", "add", "HKCU\\Software\\Wine\\Explorer", "/v", "Desktop", "/d",
                         "Default", "/f"}}));
}

// The environment: WINEPREFIX from Prefix, the settings' overrides after the player's own,
// [Environment] added; a variable the player has already keeps the player's value.
TEST_F(SettingsStart, Environment) {
    EnvGuard own_overrides("WINEDLLOVERRIDES", "mscoree=");
    EnvGuard own("OWN", "mine");
    Settings settings;
    settings[Key::prefix] = from_file(dir / "prefix");
    settings[Key::dll_overrides] = from_file("ddraw=n,b");
    settings.environment.push_back({"DXVK_HUD", from_file("fps")});
    settings.environment.push_back({"OWN", from_file("theirs")});
    use_session_settings(settings);
    ASSERT_TRUE(run("native"));
    EXPECT_EQ(recorded(), "run=./native\nenv=" + dir / "prefix" + "|mscoree=;ddraw=n,b|fps|mine\n");
    std::filesystem::remove(dir / "out.txt");
    EnvGuard prefix("WINEPREFIX", dir / "own prefix");
    ASSERT_TRUE(run("mymenu"));
    EXPECT_NE(recorded().find("env=" + dir / "own prefix" + "|mscoree=;ddraw=n,b|fps|mine\n"),
              std::string::npos)
        << recorded();
}

// Program names the Wine of the Windows programs ("~/" the player's home); RERAZOZ_WINE, for
// one start, wins over it.
TEST_F(SettingsStart, ProgramFromTheFileAndFromTheEnvironment) {
    write_file(dir / "home/wine-9/wine", script(RECORD), 0755);
    EnvGuard home("HOME", dir / "home");
    EnvGuard no_wine("RERAZOZ_WINE", std::nullopt);
    Settings settings;
    settings[Key::program] = from_file("~/wine-9/wine");
    use_session_settings(settings);
    ASSERT_TRUE(run("mymenu"));
    {
        EnvGuard one_off("RERAZOZ_WINE", dir / "bin/fake-wine");
        ASSERT_TRUE(run("mymenu"));
    }
    EXPECT_EQ(recorded(), "run=" + dir / "home/wine-9/wine" + "\narg=./mymenu.exe\nenv=|||\n" +
                              "run=" + dir / "bin/fake-wine" + "\narg=./mymenu.exe\nenv=|||\n");
}

// A setting that can't be used starts nothing: no Wine in its place, no native child either;
// the player is told at every start.
TEST_F(SettingsStart, ASettingThatCantBeUsedStartsNothing) {
    Settings settings;
    settings[Key::program] = from_file(dir / "no/wine");
    use_session_settings(settings);
    EnvGuard no_wine("RERAZOZ_WINE", std::nullopt);
    write_file(dir / "bin/wine", script(RECORD), 0755);
    testing::internal::CaptureStderr();
    tell_session_settings();
    EXPECT_FALSE(run("mymenu"));
    EXPECT_FALSE(run("native"));
    const std::string setting = "[Wine] Program from \"" + dir / "settings.ini" + "\" line 3";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rerazoz: setting [Wine] Program=" + dir / "no/wine" + " from \"" +
                  dir / "settings.ini" + "\" line 3: \"" + dir / "no/wine" +
                  "\" names no program that can be run; no program of the game is started\n"
                  "rerazoz: \"mymenu\" is not started: the setting " +
                  setting + " can't be used\nrerazoz: \"native\" is not started: the setting " +
                  setting + " can't be used\n");
    EXPECT_EQ(recorded(), "");
}

TEST_F(SettingsStart, WrapperThatCantStart) {
    write_file(dir / "bin/no-interpreter", "echo no line for the kernel\n", 0755);
    Settings settings;
    settings[Key::wrapper] = from_file("no-interpreter -v");
    use_session_settings(settings);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run("native"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rerazoz: \"./native\" can't be started: the wrapper \"no-interpreter\" of [Launch] "
              "Wrapper can't be started: Exec format error\n");
}

TEST(WineOverrides, ThePlayersOwnFirstAndNeverReplaced) {
    struct Case {
        const char* own;
        const char* added;
        const char* merged;
    };
    const Case cases[] = {
        {"", "ddraw=n,b", "ddraw=n,b"},
        {"mscoree,mshtml=", "ddraw=n,b", "mscoree,mshtml=;ddraw=n,b"},
        {"ddraw=b", "ddraw=n,b;dsound=n", "ddraw=b;dsound=n"},
        {"DDRAW.DLL=b;", "ddraw,dinput=n", "DDRAW.DLL=b;dinput=n"},
        {"c:\\game\\ddraw=n", "ddraw=b", "c:\\game\\ddraw=n"},
        {"a=n", ";;ddraw=n,b;no-equals;", "a=n;ddraw=n,b"},
        {"d3d8 d3d9=n", "d3d9,d3d8=b", "d3d8 d3d9=n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merged_overrides(c.own, c.added), c.merged) << c.own << " + " << c.added;
    }
    EXPECT_TRUE(overrides_name("a=n;DDraw.dll=n,b", "ddraw"));
    EXPECT_FALSE(overrides_name("ddraw", "ddraw")) << "an entry without '=' sets nothing";
    EXPECT_FALSE(overrides_name("ddrawex=n", "ddraw"));
}

// A ddraw.dll in the install folder that Wine will pass over is named in the log, unless an
// override in the environment, in the settings or in the prefix's registry names it.
TEST_F(SettingsStart, UnusedDirectDrawWrapper) {
    Settings settings;
    settings[Key::prefix] = from_file(dir / "prefix");
    EXPECT_EQ(unused_ddraw_line(settings), "") << "no ddraw.dll";
    write_file(dir / "base/DDraw.dll", "MZ");
    EXPECT_EQ(unused_ddraw_line(settings),
              "\"" + dir / "base/DDraw.dll" +
                  "\" lies in the install folder, and no DLL override names ddraw: Wine loads "
                  "its own ddraw.dll, and this one goes unused (to use it, set "
                  "DllOverrides=ddraw=n,b in [Wine] of the settings)");
    {
        EnvGuard own("WINEDLLOVERRIDES", "ddraw=n");
        EXPECT_EQ(unused_ddraw_line(settings), "");
    }
    write_file(dir / "prefix/user.reg", "WINE REGISTRY Version 2\n\n"
                                        "[Software\\\\Wine\\\\DllOverrides] 1700000000\n"
                                        "\"*ddraw\"=\"native,builtin\"\n");
    EXPECT_EQ(unused_ddraw_line(settings), "");
    settings[Key::prefix].reset();
    settings[Key::dll_overrides] = from_file("ddraw=n,b");
    EXPECT_EQ(unused_ddraw_line(settings), "");
}

} // namespace
