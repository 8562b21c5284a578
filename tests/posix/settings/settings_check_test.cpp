// The settings that can't be used, and the ones that can.
#include "fault_texts.h"
#include "scratch_dir.h"
#include "settings_check.h"
#include "settings_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::posix;

// The non-empty file path is what marks the setting as one from a file, and so as one to be
// judged. The file needn't exist, as only the value is looked at.
Setting from_file(const std::string& value) {
    return {value, "/home/me/.config/rerazoz/settings.ini", 4, ""};
}

TEST(BadSettings, TableOfKeys) {
    ScratchDir dir;
    // With PATH set to this directory alone, "wine" and "gamemoderun" are found and "mangohud" is
    // not, whatever the machine has installed.
    write_file(dir / "bin/wine", "#!/bin/sh\n", 0755);
    write_file(dir / "bin/gamemoderun", "#!/bin/sh\n", 0755);
    // Without the execute bits, so it is there but can't be run.
    write_file(dir / "bin/plain", "", 0644);
    std::filesystem::create_directories(dir / "home/prefix");
    std::filesystem::create_directories(dir / "theirs");
    // Giving a directory away needs root and a user to give it to; otherwise it stays the test's
    // own.
    if (const passwd* nobody = ::getpwnam("nobody"); nobody != nullptr && ::geteuid() == 0) {
        ASSERT_EQ(::chown((dir / "theirs").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    EnvGuard path("PATH", dir / "bin");
    EnvGuard home("HOME", dir / "home");
    struct Case {
        Key key;
        std::string value;
        std::string why; // "" for a setting that can be used
    };
    // The sizes go round the edges: 32767 and 1 are taken, 32768 and 0 are not, and 99999999999 is
    // more than 32 bits hold. Of a wrapper only the first word must name a program: "mangohud"
    // passes as the second word and is refused as the first. DllOverrides are taken as they stand.
    std::vector<Case> cases = {
        {Key::program, dir / "bin/wine", ""},
        {Key::program, "wine", ""},
        {Key::program, dir / "bin/plain", "names no program that can be run"},
        {Key::program, dir / "bin", "names no program that can be run"},
        {Key::program, "wine-staging", "names no program that can be run along PATH"},
        {Key::program, "bin/wine", "is a path that begins neither with \"/\" nor with \"~/\""},
        {Key::prefix, "~/prefix", ""},
        {Key::prefix, dir / "home/prefix", ""},
        {Key::prefix, dir / "home/missing", "is no directory"},
        {Key::prefix, dir / "bin/wine", "is no directory"},
        {Key::prefix, "prefix", "is a path that begins neither with \"/\" nor with \"~/\""},
        {Key::desktop, "1024x768", ""},
        {Key::desktop, "32767x1", ""},
        {Key::desktop, "1024X768", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "1024x768x", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "0x600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "-800x600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "+800x600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "32768x600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "99999999999x600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "800 x 600", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::desktop, "yes", "is not a size WIDTHxHEIGHT (such as 1024x768)"},
        {Key::wrapper, "gamemoderun mangohud --dlsym", ""},
        {Key::wrapper, "gamemoderun \"two words", "has a double quote (\") that is never closed"},
        {Key::wrapper, "gamemoderun | tee log",
         "holds the shell's operator \"|\", and no shell runs the wrapper (quote it to pass it "
         "on)"},
        {Key::wrapper, "mangohud --dlsym",
         "begins with \"mangohud\", which names no program that can be run along PATH"},
        {Key::dll_overrides, "anything=at all;;", ""},
    };
    // Run by an ordinary user, the directory would be the user's own and so no bad setting; the
    // case is added for root alone.
    if (::geteuid() == 0) {
        cases.push_back({Key::prefix, dir / "theirs", "is a directory of another user"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Settings settings;
        // The only setting given, so whatever is found below is about this key; keys left unset
        // aren't reported.
        settings[c.key] = from_file(c.value);
        const std::vector<BadSetting> bad = bad_settings(settings);
        if (c.why.empty()) {
            // The message is built only when the check fails, which is when there is a first entry
            // to show.
            EXPECT_TRUE(bad.empty()) << bad.front().why.english;
            continue;
        }
        // Stops this test before front() is called on an empty list.
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(bad.front().why.english, c.why);
        EXPECT_EQ(bad.front().setting.value, c.value);
    }
}

TEST(BadSettings, EnvironmentNames) {
    // The last three are well-formed names, but each has a key of its own in [Wine], which the
    // message points to.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DXVK_HUD", ""},
        {"_x9", ""},
        {"1FOO", "is no name an environment variable can have (letters, digits and \"_\", not a "
                 "digit first)"},
        {"A-B", "is no name an environment variable can have (letters, digits and \"_\", not a "
                "digit first)"},
        {"A B", "is no name an environment variable can have (letters, digits and \"_\", not a "
                "digit first)"},
        {"WINEPREFIX", "is set by [Wine] Prefix"},
        {"WINEDLLOVERRIDES", "is set by [Wine] DllOverrides"},
        {"RERAZOZ_WINE", "is set by [Wine] Program"},
    };
    for (const auto& [name, why] : cases) {
        Settings settings;
        // The value is the same harmless word each time, so only the name can be what is refused.
        settings.environment.push_back({name, from_file("value")});
        const std::vector<BadSetting> bad = bad_settings(settings);
        // The empty string stands for a name that can be used, so one comparison serves both kinds
        // of case.
        EXPECT_EQ(bad.empty() ? "" : bad.front().why.english, why) << name;
    }
}

// A value from the environment is taken as the launcher always took it; the files' are judged.
TEST(BadSettings, OnlyTheFilesValuesAreJudged) {
    Settings settings;
    // Neither value would pass from a file: one names no program and the other is a relative path.
    // The empty file and the variable's name in the last field mark them as coming from the
    // environment.
    settings[Key::program] = Setting{"/nowhere/wine", "", 0, "RERAZOZ_WINE"};
    settings[Key::prefix] = Setting{"relative", "", 0, "WINEPREFIX"};
    EXPECT_TRUE(bad_settings(settings).empty());
    settings[Key::desktop] = from_file("big");
    // A lone quote that is never closed.
    settings[Key::wrapper] = from_file("'");
    const std::vector<BadSetting> bad = bad_settings(settings);
    // Still two, so the environment's two values stay out of the list even when it has others to
    // report.
    ASSERT_EQ(bad.size(), 2u);
    // The order matters to callers: the first entry is the one that the game's refusal is put down
    // to, as the test of the notices shows.
    EXPECT_EQ(bad[0].name, "[Wine] Desktop");
    EXPECT_EQ(bad[1].name, "[Launch] Wrapper");
}

} // namespace

namespace {

using namespace platform::posix;

// The box's words in English: what happened, what to do, and the setting that can't be used.
TEST(BadSettingBox, Words) {
    std::vector<std::string> lines;
    // After the name come the file, the line's number, the line as written, the value, the reason,
    // and how many more settings are bad. With 0 more, the box ends at the reason.
    for (const PlayerText& line :
         bad_setting_box("[Wine] Desktop", "/home/me/.config/rerazoz/settings.ini", 5,
                         "Desktop=1024x768x", "1024x768x",
                         std::string("is not a size WIDTHxHEIGHT (such as 1024x768)"), 0)
             .lines) {
        lines.push_back(line.english);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "A setting for the game can't be used, so no program of the game was "
                         "started.",
                         "Mend the setting [Wine] Desktop on line 5 of "
                         "\"/home/me/.config/rerazoz/settings.ini\", or remove it.",
                         "  Desktop=1024x768x",
                         "\"1024x768x\" is not a size WIDTHxHEIGHT (such as 1024x768)."}));
    // Only the last line is compared, as the count changes nothing else; one and several differ in
    // "setting", "names it" and "names them".
    EXPECT_EQ(bad_setting_box("n", "f", 1, "t", "s", std::string("w"), 1).lines.back().english,
              "1 more setting can't be used; the log names it.");
    EXPECT_EQ(bad_setting_box("n", "f", 1, "t", "s", std::string("w"), 3).lines.back().english,
              "3 more settings can't be used; the log names them.");
}

// Without a display, standard error names each setting that can't be used; a variable's
// name, not its value, is what is wrong with it.
TEST(BadSettingBox, NoticesWithoutADisplay) {
    // Both variables must be unset, as either one could point to a display for the box.
    EnvGuard no_display("DISPLAY", std::nullopt);
    EnvGuard no_wayland("WAYLAND_DISPLAY", std::nullopt);
    Settings settings;
    settings[Key::desktop] = Setting{"big", "/s.ini", 2, ""};
    // The notice must quote "1A" as what is wrong, where the one for Desktop quotes its value
    // "big".
    settings.environment.push_back({"1A", Setting{"b", "/s.ini", 4, ""}});
    // Makes these the session's settings, which tell_session_settings takes without an argument,
    // so this has to come first.
    use_session_settings(settings);
    testing::internal::CaptureStderr();
    tell_session_settings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rerazoz: setting [Wine] Desktop=big from \"/s.ini\" line 2: \"big\" is not a size "
              "WIDTHxHEIGHT (such as 1024x768); no program of the game is started\n"
              "rerazoz: setting [Environment] 1A=b from \"/s.ini\" line 4: \"1A\" is no name an "
              "environment variable can have (letters, digits and \"_\", not a digit first); no "
              "program of the game is started\n");
    ASSERT_NE(refusing_setting(), nullptr);
    // Two settings are bad, and the first of them is the one kept as the reason.
    EXPECT_EQ(refusing_setting()->name, "[Wine] Desktop");
    // The refusal and the settings belong to the whole process, so both are put back, or later
    // tests would start with them.
    forget_refusing_setting();
    use_session_settings({});
}

} // namespace
