// The game's command line and the quoting of its scenario file name.
#include "launcher/argument_quoting.h"
#include "launcher/game_command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* TEMPLATE = "gameProject.exe %s %s %s %s";

struct FormatCase {
    const char* scenario;
    const char* theatre;
    const char* expected;
};

class GameCommandLine : public testing::TestWithParam<FormatCase> {};

TEST_P(GameCommandLine, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format_game_command_line(TEMPLATE, c.scenario, c.theatre, "-us", "-variationb"),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameCommandLine,
    testing::Values(
        FormatCase{"m1.scn", "-Desert", "gameProject.exe m1.scn -Desert -us -variationb"},
        // Empty arguments keep their blanks.
        FormatCase{"m1.scn", "", "gameProject.exe m1.scn  -us -variationb"},
        FormatCase{"", "", "gameProject.exe   -us -variationb"},
        // A name that would split or add switches goes in as one quoted argument.
        FormatCase{"x -multi", "-Italy", "gameProject.exe \"x -multi\" -Italy -us -variationb"},
        FormatCase{"a\tb", "", "gameProject.exe \"a\tb\"  -us -variationb"},
        FormatCase{"say \"hi\"", "", "gameProject.exe \"say \\\"hi\\\"\"  -us -variationb"},
        // Backslashes are doubled only before a quote, including the closing one.
        FormatCase{"C:\\My Maps\\", "", "gameProject.exe \"C:\\My Maps\\\\\"  -us -variationb"},
        FormatCase{"C:\\maps\\m1.scn", "", "gameProject.exe C:\\maps\\m1.scn  -us -variationb"},
        // Other specials are not quoting matters: '%' stays, nothing is substituted twice.
        FormatCase{"100%s;|&", "", "gameProject.exe 100%s;|&  -us -variationb"}));

TEST(GameCommandLine, AppendedSwitchesAndLongNamesStayWhole) {
    const std::string name(238, 'n');
    EXPECT_EQ(format_game_command_line("gameProject.exe %s %s %s %s -multi", name, "-Normandy",
                                       "-german", "-variationc"),
              "gameProject.exe " + name + " -Normandy -german -variationc -multi");
}

TEST(QuoteArgument, PlainTextIsUnchanged) {
    for (const char* text : {"", "m1.scn", "C:\\x\\", "'single'", "-multi"}) {
        EXPECT_EQ(quote_argument(text), text);
    }
}

TEST(QuoteArgument, EscapesByTheRuntimeRules) {
    EXPECT_EQ(quote_argument("a b"), "\"a b\"");
    EXPECT_EQ(quote_argument("\""), "\"\\\"\"");
    EXPECT_EQ(quote_argument("a\\\"b"), "\"a\\\\\\\"b\"");
    EXPECT_EQ(quote_argument("a b\\\\"), "\"a b\\\\\\\\\"");
}

} // namespace
