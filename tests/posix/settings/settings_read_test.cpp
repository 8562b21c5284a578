// The settings files' lines laid over one another, and the environment over both.
#include "scratch_dir.h"
#include "settings.h"
#include "settings_ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

// A player's file and a machine's file in a scratch directory; the machine's is root's where
// the suite runs as root, and left out elsewhere.
class Layers : public ::testing::Test {
  protected:
    Settings read(const std::string& machine, const std::string& player) {
        write_file(dir / "etc/settings.ini", machine, 0644);
        write_file(dir / "home/settings.ini", player, 0644);
        return read_settings(
            {{dir / "etc/settings.ini", true}, {dir / "home/settings.ini", false}});
    }
    static std::string value(const Settings& settings, Key key) {
        return settings[key] ? settings[key]->value : "(none)";
    }
    static std::string origin(const Settings& settings, Key key) {
        return settings[key] ? origin_of(*settings[key]) : "(none)";
    }
    ScratchDir dir;
    EnvGuard no_wine{"RERAZOZ_WINE", std::nullopt};
    EnvGuard no_prefix{"WINEPREFIX", std::nullopt};
};

// The README's example as a player copies it, comments after the values and all.
TEST_F(Layers, EachKeyOfTheExample) {
    const Settings settings = read("", "[Wine]\n"
                                       "Program=/opt/wine-staging/bin/wine   ; the Wine\n"
                                       "Prefix=~/Games/rerazoz               ; its prefix\n"
                                       "DllOverrides=ddraw=n,b;dsound=n      ; a wrapper\n"
                                       "Desktop=1024x768\n"
                                       "[Launch]\n"
                                       "Wrapper=gamemoderun mangohud --dlsym ; before each start\n"
                                       "[Environment]\n"
                                       "DXVK_HUD=fps                         ; added\n"
                                       "WINEDEBUG=\"-all\"\n");
    EXPECT_EQ(value(settings, Key::program), "/opt/wine-staging/bin/wine");
    EXPECT_EQ(value(settings, Key::prefix), "~/Games/rerazoz");
    EXPECT_EQ(value(settings, Key::dll_overrides), "ddraw=n,b;dsound=n");
    EXPECT_EQ(value(settings, Key::desktop), "1024x768");
    EXPECT_EQ(value(settings, Key::wrapper), "gamemoderun mangohud --dlsym");
    EXPECT_EQ(origin(settings, Key::wrapper), "\"" + dir / "home/settings.ini" + "\" line 7");
    ASSERT_EQ(settings.environment.size(), 2u);
    EXPECT_EQ(settings.environment[0].name, "DXVK_HUD");
    EXPECT_EQ(settings.environment[0].setting.value, "fps");
    EXPECT_EQ(settings.environment[1].name, "WINEDEBUG");
    EXPECT_EQ(settings.environment[1].setting.value, "-all");
    EXPECT_TRUE(settings.remarks.empty()) << settings.remarks.front();
}

// Key by key: the environment over the player's file over the machine's; an empty value in
// a later layer takes the key out.
TEST_F(Layers, Precedence) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the machine's file must be root's";
    }
    struct Case {
        const char* what;
        std::string machine;
        std::string player;
        std::optional<std::string> wine_variable;
        std::string program;
        std::string origin;
    };
    const std::string machine_file = "\"" + dir / "etc/settings.ini" + "\"";
    const std::string player_file = "\"" + dir / "home/settings.ini" + "\"";
    const std::vector<Case> cases = {
        {"the machine's alone", "[Wine]\nProgram=/m/wine\n", "", std::nullopt, "/m/wine",
         machine_file + " line 2"},
        {"the player's over the machine's", "[Wine]\nProgram=/m/wine\n",
         "\n[wine]\nprogram=/p/wine\n", std::nullopt, "/p/wine", player_file + " line 3"},
        {"the player's other keys leave the machine's Program", "[Wine]\nProgram=/m/wine\n",
         "[Wine]\nDesktop=800x600\n", std::nullopt, "/m/wine", machine_file + " line 2"},
        {"an empty value takes it out", "[Wine]\nProgram=/m/wine\n", "[Wine]\nProgram= ; none\n",
         std::nullopt, "(none)", "(none)"},
        {"the environment over both", "[Wine]\nProgram=/m/wine\n", "[Wine]\nProgram=/p/wine\n",
         "/e/wine", "/e/wine", "the environment (RERAZOZ_WINE)"},
        {"an empty RERAZOZ_WINE is none", "", "[Wine]\nProgram=/p/wine\n", "", "/p/wine",
         player_file + " line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvGuard wine("RERAZOZ_WINE", c.wine_variable);
        const Settings settings = in_effect(read(c.machine, c.player));
        EXPECT_EQ(value(settings, Key::program), c.program);
        EXPECT_EQ(origin(settings, Key::program), c.origin);
    }
}

TEST_F(Layers, EnvironmentSectionAndPrefixVariable) {
    const Settings files = read("", "[Wine]\nPrefix=/p/prefix\n[Environment]\nA_1=one\nB=two\n"
                                    "b=three\n");
    EnvGuard own_b("B", "player's");
    EnvGuard prefix("WINEPREFIX", "/e/prefix");
    const Settings settings = in_effect(files);
    EXPECT_EQ(value(settings, Key::prefix), "/e/prefix");
    EXPECT_EQ(origin(settings, Key::prefix), "the environment (WINEPREFIX)");
    // Names keep their case, as the environment's do; the player's own B wins.
    std::vector<std::string> names;
    for (const NamedSetting& named : settings.environment) {
        names.push_back(named.name + "=" + named.setting.value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A_1=one", "b=three"}));
}

// What the log says of lines that set nothing, so that a typo is seen: one line each.
TEST_F(Layers, RemarksOfLinesThatSetNothing) {
    const Settings settings = read("", "Program=/early\n"
                                       "[Wine]\n"
                                       "Progam=/typo\n"
                                       "Program=/first\n"
                                       "PROGRAM=/second\n"
                                       "just words\n"
                                       "[Wne]\n"
                                       "Program=/other\n"
                                       "[Wine]\n"
                                       "Desktop=640x480\n");
    EXPECT_EQ(value(settings, Key::program), "/first");
    EXPECT_EQ(value(settings, Key::desktop), "(none)") << "only the first [Wine] is read";
    const std::string at = "settings: \"" + dir / "home/settings.ini" + "\" line ";
    EXPECT_EQ(settings.remarks,
              (std::vector<std::string>{
                  at + "1: Program stands before any section; it is left out",
                  at + "3: Progam is no setting of [Wine]; it is left out",
                  at + "5: PROGRAM is given again; the one on line 4 counts",
                  at + "6: \"just words\" is no key=value line; it is left out",
                  at + "7: [Wne] is no section of the launcher's ([Wine], [Launch], "
                       "[Environment]); its keys are left out",
                  at + "9: [Wine] again: only the first section of a name is read, so its keys "
                       "are left out"}));
}

// A file saved on Windows reads the same: UTF-16 with its mark, CR LF line ends.
TEST_F(Layers, UnicodeFileFromWindows) {
    // "\u00FC" is two bytes in UTF-8 and one unit in UTF-16.
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : std::u16string(u"[Wine]\r\nPrefix=/home/j\u00FCrgen/p\r\n")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    const Settings settings = read("", utf16);
    EXPECT_EQ(value(settings, Key::prefix), "/home/j\xC3\xBCrgen/p");
    EXPECT_EQ(origin(settings, Key::prefix), "\"" + dir / "home/settings.ini" + "\" line 2");
}

TEST(SettingsComments, WhereACommentBegins) {
    struct Case {
        const char* value;
        const char* kept;
    };
    const Case cases[] = {
        {"/opt/wine   ; the Wine", "/opt/wine"},
        {"; nothing but a comment", ""},
        {"ddraw=n,b;dsound=n", "ddraw=n,b;dsound=n"},
        {"a\t;tab before it", "a"},
        {"\"a ; b\" ; c", "\"a ; b\""},
        {"'a ; b' ; c", "'a ; b'"},
        {"a \\; b ; c", "a \\; b"},
        {"\"unclosed ; no comment", "\"unclosed ; no comment"},
        {"\"it\\\"s ; still\" ; c", "\"it\\\"s ; still\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(without_comment(c.value), c.kept) << c.value;
    }
}

TEST(SettingsHome, LeadingTildeSlash) {
    EnvGuard home("HOME", "/home/me/");
    EXPECT_EQ(with_home("~/Games/p"), "/home/me/Games/p");
    EXPECT_EQ(with_home("~me/p"), "~me/p");
    EXPECT_EQ(with_home("/a/~/b"), "/a/~/b");
    EnvGuard no_home("HOME", std::nullopt);
    EXPECT_EQ(with_home("~/p"), std::nullopt);
}

} // namespace
