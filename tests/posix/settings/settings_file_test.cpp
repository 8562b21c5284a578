// Which settings files are read: only a regular file that no other user could have written.
#include "scratch_dir.h"
#include "settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::posix;

constexpr const char* CONTENT = "[Wine]\nDesktop=800x600\n";

uid_t nobody() {
    const passwd* entry = ::getpwnam("nobody");
    return entry != nullptr ? entry->pw_uid : 65534;
}

TEST(SettingsFile, WhatIsReadAndWhatIsLeftOut) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another user and of root are made as root";
    }
    ScratchDir dir;
    const std::string file = dir / "settings.ini";
    struct Case {
        const char* what;
        bool machine;
        std::function<void()> make;
        SettingsRead read;
        std::string problem;
    };
    const auto plain = [&](mode_t mode, uid_t owner) {
        return [&, mode, owner] {
            write_file(file, CONTENT, mode);
            ASSERT_EQ(::chown(file.c_str(), owner, static_cast<gid_t>(-1)), 0);
        };
    };
    const std::vector<Case> cases = {
        {"missing", false, [] {}, SettingsRead::missing, ""},
        {"the player's own", false, plain(0644, 0), SettingsRead::read, ""},
        {"the player's own, its group may write it (umask 002)", false, plain(0664, 0),
         SettingsRead::read, ""},
        {"a link to the player's own file", false,
         [&] {
             write_file(dir / "dotfiles/settings.ini", CONTENT);
             std::filesystem::create_symlink(dir / "dotfiles/settings.ini", file);
         },
         SettingsRead::read, ""},
        {"every user may write it", false, plain(0646, 0), SettingsRead::left_out,
         "every user may write it"},
        {"a link to another user's file", false,
         [&] {
             write_file(dir / "theirs.ini", CONTENT);
             ASSERT_EQ(::chown((dir / "theirs.ini").c_str(), nobody(), static_cast<gid_t>(-1)), 0);
             std::filesystem::create_symlink(dir / "theirs.ini", file);
         },
         SettingsRead::left_out, "it belongs to another user"},
        {"a FIFO", false, [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         SettingsRead::left_out, "it is a FIFO"},
        {"a link to a device", false, [&] { std::filesystem::create_symlink("/dev/zero", file); },
         SettingsRead::left_out, "it is a device"},
        {"a directory", false, [&] { std::filesystem::create_directories(file); },
         SettingsRead::left_out, "it is a directory"},
        {"larger than a settings file is", false,
         [&] { write_file(file, std::string(MAX_SETTINGS_BYTES + 1, ';')); },
         SettingsRead::left_out, "it is larger than 64 KB"},
        {"the machine's, root's", true, plain(0644, 0), SettingsRead::read, ""},
        {"the machine's, another user's", true, plain(0644, nobody()), SettingsRead::left_out,
         "it belongs to another user than root"},
        {"the machine's, its group may write it", true, plain(0664, 0), SettingsRead::left_out,
         "its group may write it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file);
        c.make();
        std::string content;
        std::string problem;
        EXPECT_EQ(read_settings_file({file, c.machine}, content, problem), c.read);
        if (c.read == SettingsRead::read) {
            EXPECT_EQ(content, CONTENT);
        } else {
            EXPECT_EQ(problem, c.problem);
            EXPECT_EQ(content, "");
        }
    }
}

// A file left out costs one line of the log and nothing else: the session reads on as
// without it.
TEST(SettingsFile, LeftOutFileIsOneRemark) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "settings.ini").c_str(), 0600), 0);
    write_file(dir / "other.ini", CONTENT);
    const Settings settings =
        read_settings({{dir / "settings.ini", false}, {dir / "other.ini", false}});
    EXPECT_EQ(settings.remarks, std::vector<std::string>{"settings: \"" + dir / "settings.ini" +
                                                         "\" is left out: it is a FIFO"});
    ASSERT_TRUE(settings[Key::desktop]);
    EXPECT_EQ(settings[Key::desktop]->value, "800x600");
}

} // namespace
