// The Wine route's parts: which Wine, and the argv that it is given.
#include "scratch_dir.h"
#include "wine_route.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

// The variable decides how find_wine searches. Unset or empty, it looks for "wine" along PATH; a
// name without a slash is looked up along PATH; a value with a slash is checked as it stands.
// Whatever is named and not found gives nullopt, never another Wine.
TEST(WineRoute, WhichWine) {
    CurrentDirGuard restore;
    ScratchDir dir;
    write_file(dir / "bin/wine", "#!/bin/sh\n", 0755);
    write_file(dir / "bin/wine-stable", "#!/bin/sh\n", 0755);
    write_file(dir / "other/wine", "#!/bin/sh\n", 0755);
    write_file(dir / "base/tools/wine", "#!/bin/sh\n", 0755);
    // Lies in the current directory, so a search that looked there without being told to would
    // find it and fail the rows that expect nullopt.
    write_file(dir / "base/wine", "#!/bin/sh\n", 0755);
    write_file(dir / "plain/wine", "#!/bin/sh\n", 0644);
    std::filesystem::create_directories(dir / "dir/wine");
    std::filesystem::current_path(dir / "base");
    struct Case {
        const char* what;
        // nullopt leaves the variable unset and "" sets it to nothing; the rows expect the same
        // answer for both.
        std::optional<std::string> named; // RERAZOZ_WINE
        std::string path;                 // PATH
        std::optional<std::string> found;
    };
    // The operator / binds tighter than +, so dir / "other:" + dir / "bin" joins two absolute
    // directories with a colon. In "plain::" the elements after the first are empty, which in PATH
    // means the current directory, hence the answer "./wine".
    const std::vector<Case> cases = {
        {"none named: wine along PATH", std::nullopt, dir / "bin", dir / "bin/wine"},
        {"empty counts as none named", "", dir / "bin", dir / "bin/wine"},
        {"PATH in order", std::nullopt, dir / "other:" + dir / "bin", dir / "other/wine"},
        {"a directory or a file without execute bits is passed over", std::nullopt,
         dir / "dir:" + dir / "plain:" + dir / "bin", dir / "bin/wine"},
        {"the current directory is no part of the search", std::nullopt, dir / "plain",
         std::nullopt},
        {"except as PATH's empty element", std::nullopt, dir / "plain::", "./wine"},
        {"no wine along PATH", std::nullopt, dir / "plain", std::nullopt},
        {"a name along PATH", "wine-stable", dir / "other:" + dir / "bin", dir / "bin/wine-stable"},
        {"a path", dir / "other/wine", dir / "bin", dir / "other/wine"},
        {"a relative path, from the current directory", "tools/wine", dir / "bin", "tools/wine"},
        {"a path to nothing", dir / "nowhere/wine", dir / "bin", std::nullopt},
        {"a path to a directory", dir / "dir/wine", dir / "bin", std::nullopt},
        {"a path to a file without execute bits", dir / "plain/wine", dir / "bin", std::nullopt},
        {"a name found nowhere: no falling back on wine", "wine-devel", dir / "bin", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both guards live for one row only, so no setting carries over to the next.
        EnvGuard named("RERAZOZ_WINE", c.named);
        EnvGuard path("PATH", c.path);
        EXPECT_EQ(find_wine(), c.found);
    }
}

// What counts is the codeset, the part after the dot and before any "@". "fr_FR.UTF-8@euro"
// passes, "UTF-8" alone has no dot and fails, and "utf8" is accepted as a spelling.
TEST(WineRoute, Utf8Locales) {
    struct Case {
        const char* locale;
        bool utf8;
    };
    const Case cases[] = {
        {"C.UTF-8", true},
        {"en_US.UTF-8", true},
        {"de_DE.utf8", true},
        {"fr_FR.UTF-8@euro", true},
        {"C", false},
        {"POSIX", false},
        {"", false},
        {"en_US", false},
        {"de_DE.ISO-8859-15@euro", false},
        {"ru_RU.KOI8-R", false},
        {"UTF-8", false},
        {"en_US.UTF-16", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(locale_is_utf8(c.locale), c.utf8);
    }
}

// LC_ALL goes before LC_CTYPE, and LC_CTYPE before LANG. An empty value is skipped like an unset
// one, so "", "de_DE.UTF-8", "C" gives "de_DE.UTF-8". If none is left, the answer is an empty
// string.
TEST(WineRoute, LocaleAsTheCLibraryPicksIt) {
    struct Case {
        std::optional<std::string> all, ctype, lang;
        const char* locale;
    };
    const Case cases[] = {
        {"C.UTF-8", "C", "C", "C.UTF-8"},
        {"", "de_DE.UTF-8", "C", "de_DE.UTF-8"},
        {std::nullopt, std::nullopt, "fr_FR.UTF-8", "fr_FR.UTF-8"},
        {"", "", "", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Every row sets or clears all three variables, so the locale of the machine that runs the
        // test has no influence.
        EnvGuard all("LC_ALL", c.all);
        EnvGuard ctype("LC_CTYPE", c.ctype);
        EnvGuard lang("LANG", c.lang);
        EXPECT_EQ(child_locale(), c.locale);
    }
}

// wine_argv drops the first word, puts Wine and the file's path in its place and keeps the order
// of the rest, so five words become six.
TEST(WineRoute, Arguments) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* what;
        Words words;
        // If true, words are converted from Windows-1252 to UTF-8; if false, their bytes stay as
        // they are.
        bool utf8;
        Words argv;
    };
    // In the UTF-8 row, 0xE9 becomes C3 A9 and 0x80 becomes the euro sign, E2 82 AC; reading it as
    // Latin-1 would give C2 80. 0x81 has no character in Windows-1252 and is kept as U+0081, C2
    // 81. Quotes and a trailing backslash get no escaping, since each word stays an argument of
    // its own.
    const std::vector<Case> cases = {
        {"the program's own name gives way to the file",
         {"gameProject.exe", "m1.scn", "-Italy", "-us", "-variationc"},
         true,
         {"/usr/bin/wine", "./GAMEPROJECT.EXE", "m1.scn", "-Italy", "-us", "-variationc"}},
        {"no arguments", {"mymenu"}, true, {"/usr/bin/wine", "./GAMEPROJECT.EXE"}},
        {"words as they are, blanks, quotes and empty ones too",
         {"g", "my mission.scn", "a\"b", "", "back\\"},
         true,
         {"/usr/bin/wine", "./GAMEPROJECT.EXE", "my mission.scn", "a\"b", "", "back\\"}},
        {"Windows-1252 in a UTF-8 locale",
         {"g", "\xe9t\xe9.scn", "\x80", "\x81"},
         true,
         {"/usr/bin/wine", "./GAMEPROJECT.EXE", "\xc3\xa9t\xc3\xa9.scn", "\xe2\x82\xac",
          "\xc2\x81"}},
        {"Windows-1252 in any other locale",
         {"g", "\xe9t\xe9.scn"},
         false,
         {"/usr/bin/wine", "./GAMEPROJECT.EXE", "\xe9t\xe9.scn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wine_argv("/usr/bin/wine", "./GAMEPROJECT.EXE", c.words, c.utf8), c.argv);
    }
}

} // namespace
