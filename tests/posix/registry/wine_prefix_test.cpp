// The log's line of the Wine prefix: which prefix, and what its system.reg says of its
// Windows, or why there is nothing to say.
#include "scratch_dir.h"
#include "settings.h"
#include "wine_prefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::posix::why_no_wine_prefix;
using platform::posix::wine_prefix;
using platform::posix::wine_prefix_line;

// The line for the prefix that this session would use.
std::string session_prefix_line() {
    // Both calls look at the environment as it stands at that moment, so a test sets WINEPREFIX
    // and HOME before it asks for the line.
    return wine_prefix_line(wine_prefix(), why_no_wine_prefix());
}
using namespace std::literals;

// Ends in an empty line, so whatever a case appends starts on a line of its own. As this is a
// plain pointer, the appended text must be a std::string, hence the s suffixes below.
constexpr const char* HEADER = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";

TEST(WinePrefix, TheLogsLineNamesItsArchitecture) {
    ScratchDir dir;
    const std::string prefix = dir / "prefix";
    const std::string named = "Wine prefix \"" + prefix + "\": ";
    // Gives a function that writes the hive later, not now: the prefix is wiped before each case,
    // so a file written while the table is built would be gone. The text is captured by value
    // because the parameter ends with this call.
    const auto hive = [&](const std::string& text) {
        return [&, text] { write_file(prefix + "/system.reg", text); };
    };
    struct Case {
        const char* what;
        std::optional<std::string> wineprefix; // WINEPREFIX; nothing: unset
        std::optional<std::string> home;       // HOME; nothing: unset
        std::function<void()> make;
        std::string expected;
    };
    // HOME is "/nowhere" wherever WINEPREFIX should decide, so a wrong fall back to ~/.wine can't
    // pass unnoticed.
    const std::vector<Case> cases = {
        {"a 64-bit prefix", prefix, "/nowhere", hive(HEADER + "#arch=win64\n\n[Software] 1\n"s),
         named + "win64 (64-bit)"},
        {"a 32-bit prefix", prefix, "/nowhere", hive(HEADER + "#arch=win32\n"s),
         named + "win32 (32-bit)"},
        {"a hive without #arch", prefix, "/nowhere", hive(HEADER + "[Software] 1\n"s),
         named + "win32 (32-bit), as its system.reg names no architecture"},
        {"~/.wine without WINEPREFIX", std::nullopt, dir.path(),
         [&] { write_file(dir / ".wine/system.reg", HEADER + "#arch=win64\n"s); },
         "Wine prefix \"" + dir / ".wine" + "\": win64 (64-bit)"},
        {"no prefix yet", prefix, "/nowhere", [] {},
         named + "no prefix yet (made at the first Windows program)"},
        {"a prefix without its system.reg", prefix, "/nowhere",
         [&] { std::filesystem::create_directory(prefix); },
         named + "no prefix yet (no system.reg in it)"},
        {"a file at the prefix's name", prefix, "/nowhere", [&] { write_file(prefix, "x"); },
         named + "is no directory"},
        {"a system.reg of something else", prefix, "/nowhere", hive("REGEDIT4\n"),
         named + "its system.reg is not a Wine registry file"},
        {"an architecture Wine refuses", prefix, "/nowhere", hive(HEADER + "#arch=arm64\n"s),
         named + "its system.reg is not a Wine registry file"},
        {"a directory at system.reg", prefix, "/nowhere",
         [&] { std::filesystem::create_directories(prefix + "/system.reg"); },
         named + "its system.reg is not a regular file"},
        {"a relative WINEPREFIX", "prefix", dir.path(), [] {},
         "Wine prefix: none, as WINEPREFIX \"prefix\" is not an absolute path"},
        {"no HOME", std::nullopt, std::nullopt, [] {}, "Wine prefix: none, as no HOME for ~/.wine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory. Without this, the plain file that one case leaves at the
        // prefix's name would stand in the way of the next case's system.reg.
        std::filesystem::remove_all(prefix);
        std::filesystem::remove_all(dir / ".wine");
        EnvGuard wineprefix("WINEPREFIX", c.wineprefix);
        EnvGuard home("HOME", c.home);
        // Runs after the wipe and before the line is asked for, as the line tells what is on the
        // disk at that time.
        c.make();
        EXPECT_EQ(session_prefix_line(), c.expected);
    }
}

// Wine runs nothing in another user's prefix, so neither is its system.reg read.
TEST(WinePrefix, AnotherUsersPrefixIsNotRead) {
    // Only root may give a directory away, so for other users there is nothing to test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the prefix to another user";
    }
    ScratchDir dir;
    const std::string prefix = dir / "prefix";
    // A hive that would give "win64 (64-bit)" if it were read, so only the owner can account for
    // the line expected below.
    write_file(prefix + "/system.reg", HEADER + std::string("#arch=win64\n"));
    // Only the directory changes hands, and system.reg inside stays root's: the owner of the
    // prefix itself decides.
    ASSERT_EQ(::chown(prefix.c_str(), 54321, 54321), 0);
    EnvGuard wineprefix("WINEPREFIX", prefix);
    EXPECT_EQ(session_prefix_line(), "Wine prefix \"" + prefix + "\": is not the player's own");
}

} // namespace
