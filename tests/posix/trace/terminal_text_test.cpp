// Lines on the player's terminal: control characters from values and paths are escaped, and
// nothing else changes.
#include "terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::LineText;
using platform::terminal_safe;

TEST(TerminalText, ControlCharactersAreEscapedAndTextStays) {
    struct Case {
        std::string line;
        std::string utf8;
        std::string ansi;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"read [MenuSystem] Ends_in = \"CAMPAIGN\"", "read [MenuSystem] Ends_in = \"CAMPAIGN\"",
         "read [MenuSystem] Ends_in = \"CAMPAIGN\""},
        {"C:\\Games\\x1B", "C:\\Games\\x1B", "C:\\Games\\x1B"},
        {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a\tb\r\nc\x7F"s + '\0', "a\\x09b\\x0D\\x0Ac\\x7F\\x00", "a\\x09b\\x0D\\x0Ac\\x7F\\x00"},
        // UTF-8 text stays; U+009B (CSI) as UTF-8 and a bare 0x9B are controls to a terminal.
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        {"\xC2\x9B"
         "2J \x9B"
         "2J",
         "\\xC2\\x9B2J \\x9B2J",
         "\xC2\x9B"
         "2J \x9B"
         "2J"},
        // ANSI text: 0x80 to 0x9F are characters (the euro sign is 0x80 in Windows-1252).
        {"\x80 \xE9 \xA0", "\\x80 \xE9 \xA0", "\x80 \xE9 \xA0"},
        // A sequence cut short keeps its lead byte; what follows is judged on its own.
        {"\xE2\x82", "\xE2\\x82", "\xE2\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(terminal_safe(c.line), c.utf8);
        EXPECT_EQ(terminal_safe(c.line, LineText::ansi), c.ansi);
    }
}

} // namespace
