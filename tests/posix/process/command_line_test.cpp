// Splitting a command line into argv as a Windows child's C runtime does.
//
// Expected words from the program name on are what a 32-bit MinGW child (msvcrt) prints
// for its argv when started with CreateProcessA on the same command line, except where a
// row says otherwise.
#include "command_line.h"
#include "launcher/argument_quoting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

using Words = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Words words;
};

void expect_splits(const std::vector<SplitCase>& cases) {
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("command line [" + c.line + "]");
        EXPECT_EQ(split_command_line(c.line), c.words);
    }
}

TEST(SplitCommandLine, BlanksTabsAndQuotes) {
    expect_splits({
        {"prog a b c", {"prog", "a", "b", "c"}},
        {"prog a   b", {"prog", "a", "b"}},
        {"prog\ta\t\"b\tc\"", {"prog", "a", "b\tc"}},
        {"pr\tog x", {"pr", "og", "x"}},
        {"prog a\t", {"prog", "a"}},
        {"prog  ", {"prog"}},
        {"prog a\vb", {"prog", "a\vb"}}, // only blank and tab separate
        {R"(prog "a b" c)", {"prog", "a b", "c"}},
        {R"(prog a"b c"d e)", {"prog", "ab cd", "e"}},
        {R"(prog "a b"c"d e")", {"prog", "a bcd e"}},
        {R"(prog a""b)", {"prog", "ab"}},
        {R"(prog "open)", {"prog", "open"}},
        {"prog *.txt", {"prog", "*.txt"}},
        {std::string("prog a\0b", 8), {"prog", "a"}},
        {"", {}},
    });
}

TEST(SplitCommandLine, EmptyAndDoubledQuotes) {
    expect_splits({
        {R"(prog "" b)", {"prog", "", "b"}},
        {R"(prog "" "")", {"prog", "", ""}},
        {R"(prog "")", {"prog", ""}},
        {R"(prog """")", {"prog", "\""}},
        {R"(prog """ a")", {"prog", "\" a"}},
        {R"(prog "a""b")", {"prog", "a\"b"}},
        {R"(prog "a"""b)", {"prog", "a\"b"}},
        {R"(prog """""")", {"prog", "\"\""}},
        {R"(prog "a b"" c d")", {"prog", "a b\" c d"}},
    });
}

TEST(SplitCommandLine, BackslashRuns) {
    expect_splits({
        {R"(prog a\b c\\d)", {"prog", R"(a\b)", R"(c\\d)"}},
        {R"(prog a\"b)", {"prog", R"(a"b)"}},
        {R"(prog a\\"b c" d)", {"prog", R"(a\b c)", "d"}},
        {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {R"(prog a\\\\"b c")", {"prog", R"(a\\b c)"}},
        {R"(prog "a\\" b)", {"prog", R"(a\)", "b"}},
        {R"(prog "a\" b")", {"prog", R"(a" b)"}},
        {R"(prog "a\\""b")", {"prog", R"(a\"b)"}},
        {R"(prog \\\")", {"prog", R"(\")"}},
        {R"(prog \"\")", {"prog", R"("")"}},
        {R"(prog trailing\)", {"prog", R"(trailing\)"}},
        {R"(prog trailing\\)", {"prog", R"(trailing\\)"}},
        {R"(prog "open\)", {"prog", R"(open\)"}},
    });
}

// The program name is split as process creation takes it when it looks for the program:
// quotes group and are removed, backslashes are always literal, as the Microsoft runtime
// splits argv[0]. (Wine's msvcrt also halves backslashes before a quote and reads `""`
// inside quotes there; the rows marked differ from it in that only.)
TEST(SplitCommandLine, ProgramName) {
    expect_splits({
        {R"("my prog" a)", {"my prog", "a"}},
        {R"("my prog"x y)", {"my progx", "y"}},
        {R"(my"pro g"x y)", {"mypro gx", "y"}},
        {R"("x"y"z w" v)", {"xyz w", "v"}},
        {R"(a"b)", {"ab"}},
        {R"("")", {""}},
        {R"("" a)", {"", "a"}},
        {" lead a", {"", "lead", "a"}},
        {"\tprog a", {"", "prog", "a"}},
        {R"("C:\dir\" a)", {R"(C:\dir\)", "a"}},       // marked
        {R"(C:\dir\"x y" z)", {R"(C:\dir\x y)", "z"}}, // marked
        {R"(a\\"b c" d)", {R"(a\\b c)", "d"}},         // marked
        {R"("a""b" c)", {"ab", "c"}},                  // marked
    });
}

// The game's scenario file name is quoted by the core: whatever it holds, it must come
// back as one word between the others. (The empty name is left unquoted by contract and
// vanishes, as on Windows.)
TEST(SplitCommandLine, QuotedArgumentComesBackWhole) {
    std::vector<std::string> samples = {
        "plain",        "two words", "tab\there", "\"",         "\"\"",        "\\",
        "\\\\",         "a\\",       "a b\\",     "a b\\\\",    "\\\"",        "say \"hi\"",
        "C:\\a b\\c\\", " ",         "trailing ", "\\\\\\\" x", "x\\\\\"\\\\",
    };
    std::mt19937 random(20240607);
    const std::string alphabet = "ab \t\"\\";
    for (int i = 0; i < 2000; ++i) {
        std::string sample;
        for (std::size_t n = 1 + random() % 12; n > 0; --n) {
            sample += alphabet[random() % alphabet.size()];
        }
        samples.push_back(sample);
    }
    for (const std::string& sample : samples) {
        SCOPED_TRACE("argument [" + sample + "]");
        const std::string quoted = quote_argument(sample);
        EXPECT_EQ(split_command_line("gameProject.exe " + quoted + " -x \\\"y"),
                  (Words{"gameProject.exe", sample, "-x", "\"y"}));
        EXPECT_EQ(split_command_line("gameProject.exe -x " + quoted),
                  (Words{"gameProject.exe", "-x", sample}));
    }
}

} // namespace
