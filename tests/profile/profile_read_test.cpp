// The read rules of the profile engine, over file bytes in memory. Every expected value here
// was measured with the Windows profile API under Wine.
#include "profile_engine.h"
#include "profile_test_support.h"

#include <vector>

namespace {

using profile_engine::NO_LIMIT;
using profile_engine::read_int;
using profile_engine::read_string;

struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* default_value;
    std::size_t size;
    std::string expected;
};

void check(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(read_string(c.content, c.section, c.key, c.default_value, c.size)),
                  shown(c.expected));
    }
}

TEST(ProfileRead, NamesMatchAsWindowsMatchesThem) {
    check({
        {"plain", "[s]\r\nk=1\r\n", "s", "k", "D", 239, "1"},
        {"ASCII case folded", "[SeCtIoN]\r\nKeY=1\r\n", "sEcTiOn", "kEy", "D", 239, "1"},
        {"high bytes not folded", "[\xC9t\xE9]\r\nk=1\r\n", "\xE9t\xE9", "k", "D", 239, "D"},
        {"high bytes exact", "[\xC9t\xE9]\r\nk=1\r\n", "\xC9t\xE9", "k", "D", 239, "1"},
        {"no folding beyond letters", "[s]\r\nk[=1\r\n", "s", "k{", "D", 239, "D"},
        {"blanks inside header", "[ \tname\x1A ]\r\nk=1\r\n", "name", "k", "D", 239, "1"},
        {"caller names trimmed", "[s]\r\nk=1\r\n", " \ts\v", "\f k\x1A", "D", 239, "1"},
        {"0xA0 is no blank", "[s]\r\n\xA0k=1\r\n", "s", "k", "D", 239, "D"},
        {"blanks around =", "[s]\r\n \t k \v=\f 1 \x1A\r\n", "s", "k", "D", 239, "1"},
        {"header to last ]", "[a]b]c\r\nz=3\r\n", "a]b", "z", "D", 239, "3"},
        {"not to first ]", "[a]b]c\r\nz=3\r\n", "a", "z", "D", 239, "D"},
        {"text after header", "[t] junk\r\nx=1\r\n", "t", "x", "D", 239, "1"},
        {"[ without ] is a key", "[t]\r\n[u\r\ny=2\r\n", "t", "y", "D", 239, "2"},
        {"keys before any header", "k0=top\r\n[s]\r\nk=1\r\n", "", "k0", "D", 239, "top"},
        {"empty header is a second empty section", "[]\r\nq=4\r\n", "", "q", "D", 239, "D"},
        {"header with leading blanks", " [ v ] \r\nz=1\r\n", "v", "z", "D", 239, "1"},
    });
}

TEST(ProfileRead, LookupTakesTheFirstSectionAndTheFirstKey) {
    const std::string file = "=e1\r\n=e2\r\n[s]\r\nk=1\r\nk=2\r\n;c=3\r\n; note\r\nv=1 ; note\r\n"
                             "noeq\r\nempty=\r\nk2==13\r\n[s]\r\nk=9\r\nnew=9\r\n";
    check({
        {"first key wins", file, "s", "k", "D", 239, "1"},
        {"second section not searched", file, "s", "new", "D", 239, "D"},
        {"no comment syntax: ;c is a key", file, "s", ";c", "D", 239, "3"},
        {"; note after value is value", file, "s", "v", "D", 239, "1 ; note"},
        {"a line without = reads default", file, "s", "noeq", "D", 239, "D"},
        {"a comment line is a key without =", file, "s", "; note", "D", 239, "D"},
        {"k= reads empty", file, "s", "empty", "D", 239, ""},
        {"value starts after first =", file, "s", "k2", "D", 239, "=13"},
        {"=value is the empty key", file, "", "", "D", 239, "e1"},
        {"missing section", file, "t", "k", "D", 239, "D"},
        {"empty file", "", "s", "k", "D", 239, "D"},
    });
}

TEST(ProfileRead, QuotesAndTheSizeLimit) {
    check({
        {"double quotes", "[s]\r\nk=\"abc\"\r\n", "s", "k", "", 239, "abc"},
        {"single quotes", "[s]\r\nk='abc'\r\n", "s", "k", "", 239, "abc"},
        {"mismatched", "[s]\r\nk=\"abc'\r\n", "s", "k", "", 239, "\"abc'"},
        {"lone quote", "[s]\r\nk=\"\r\n", "s", "k", "", 239, "\""},
        {"empty quotes", "[s]\r\nk=\"\"\r\n", "s", "k", "D", 239, ""},
        {"blanks inside quotes kept", "[s]\r\nk=\" a \"\r\n", "s", "k", "", 239, " a "},
        {"one pair only", "[s]\r\nk=''a''\r\n", "s", "k", "", 239, "'a'"},
        {"cut to size - 1", "[s]\r\nk=abcdef\r\n", "s", "k", "", 4, "abc"},
        {"size 1", "[s]\r\nk=abcdef\r\n", "s", "k", "", 1, ""},
        {"size 0", "[s]\r\nk=abcdef\r\n", "s", "k", "D", 0, ""},
        {"quoted, room to spare", "[s]\r\nk=\"abcdef\"\r\n", "s", "k", "", 8, "abcdef"},
        {"quoted, just fits: one more goes", "[s]\r\nk=\"abcdef\"\r\n", "s", "k", "", 7, "abcde"},
        {"quoted, cut", "[s]\r\nk=\"abcdef\"\r\n", "s", "k", "", 6, "abcde"},
        {"quoted pair at size 2", "[s]\r\nk='a'\r\n", "s", "k", "", 2, ""},
        {"launcher's 239", "[s]\r\nk=" + std::string(300, 'x') + "\r\n", "s", "k", "", 239,
         std::string(238, 'x')},
        {"whole value", "[s]\r\nk=" + std::string(300, 'x') + "\r\n", "s", "k", "", NO_LIMIT,
         std::string(300, 'x')},
        {"quoted 238 at 239", "[s]\r\nk=\"" + std::string(238, 'x') + "\"\r\n", "s", "k", "", 239,
         std::string(237, 'x')},
    });
}

TEST(ProfileRead, DefaultsLoseTrailingSpacesAndQuotes) {
    check({
        {"trailing spaces", "", "s", "k", "d  ", 239, "d"},
        {"all spaces keep one", "", "s", "k", "   ", 239, " "},
        {"only spaces go", "", "s", "k", "q\t ", 239, "q\t"},
        {"quotes go", "[s]\r\n", "s", "k", "\"ab\"  ", 239, "ab"},
        {"quotes and size", "", "s", "k", "'ab'", 3, "a"},
        {"null default", "", "s", "k", nullptr, 239, ""},
        {"null key", "[s]\r\nk=1\r\n", "s", nullptr, "D", 239, "D"},
        {"null section", "[s]\r\nk=1\r\n", nullptr, "k", "D", 239, "D"},
    });
    // A file that can't be opened passes the default on without looking at quotes.
    EXPECT_EQ(profile_engine::unopened_default("\"ab\"  ", 239), "\"ab\"");
    EXPECT_EQ(profile_engine::unopened_default("abcdef", 4), "abc");
    EXPECT_EQ(profile_engine::unopened_default("abc", 0), "");
}

TEST(ProfileRead, EncodingsLineBreaksAndNulBytes) {
    const std::string utf16le = bytes("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0\xE9\0\xAC\x20\r\0\n\0");
    const std::string utf16be = bytes("\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0v\0\xE9\x20\xAC\0\r\0\n");
    check({
        {"UTF-8 to ANSI with best fit",
         "\xEF\xBB\xBF[s]\r\nk=caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9 "
         "\xC4\x80 \xE4\xB8\xAD\r\n",
         "s", "k", "D", 239, "caf\xE9 \x80 O A ?"},
        {"UTF-8 names", "\xEF\xBB\xBF[\xC3\xA9]\r\nj=1\r\n", "\xE9", "j", "D", 239, "1"},
        {"UTF-8 ill-formed",
         "\xEF\xBB\xBF[s]\r\nk=a\xC3(b\xED\xA0\x80|\xF0\x9F\x98\x80.\xE2\x82\r\n", "s", "k", "D",
         239, "a?(b??|??.?"},
        {"UTF-8 short forms, surrogates, beyond U+10FFFF",
         "\xEF\xBB\xBF[s]\r\nk=\xE0\x80\x80|"
         "\xC0\xAF|\xF4\x90\x80\x80|\xF8\x88\r\n",
         "s", "k", "D", 239, "??|??|???|??"},
        {"UTF-8 size counts UTF-16 units", "\xEF\xBB\xBF[s]\r\nk=\xF0\x9F\x98\x80x\r\n", "s", "k",
         "D", 2, "?"},
        {"UTF-8 mark only at the start", "[s]\r\n\xEF\xBB\xBFk=1\r\n", "s", "\xEF\xBB\xBFk", "D",
         239, "1"},
        {"UTF-16LE", utf16le, "s", "k", "D", 239, "v\xE9\x80"},
        {"UTF-16BE", utf16be, "s", "k", "D", 239, "v\xE9\x80"},
        {"UTF-16 odd byte ignored", bytes("\xFF\xFE[\0s\0]\0\n\0k\0=\0v\0A"), "s", "k", "D", 239,
         "v"},
        {"UTF-16 without mark is ANSI", bytes("[\0s\0]\0\n\0k\0=\0v\0"), "s", "k", "D", 239, "D"},
        {"lone surrogates", bytes("\xFF\xFE[\0s\0]\0\n\0k\0=\0\x00\xD8x\0"), "s", "k", "D", 239,
         "?x"},
        {"CR, LF, LF CR, CR CR LF", "[s]\ra=1\rb=2\nc=3\n\rd=4\r\r\ne=5", "s", "e", "D", 239, "5"},
        {"lone CRs", "[s]\ra=1\rb=2\r", "s", "b", "D", 239, "2"},
        {"NUL ends a value", bytes("[s]\r\nv=ab\0cd\r\n"), "s", "v", "D", 239, "ab"},
        {"NUL ends a header name", bytes("[s\0x]\r\nk=1\r\n"), "s", "k", "D", 239, "1"},
        {"NUL ends a key name", bytes("[s]\r\nk\0z=1\r\n"), "s", "k", "D", 239, "1"},
        {"blank before NUL stays", bytes("[s]\r\nq \0 =3\r\n"), "s", "q", "D", 239, "D"},
        {"NUL in quotes", bytes("[s]\r\nq=\"a\0b\"\r\n"), "s", "q", "D", 239, "\"a"},
        {"every high byte passes", "[s]\r\nk=\x80\x81\x8D\x9D\xA0\xFF\r\n", "s", "k", "", 239,
         "\x80\x81\x8D\x9D\xA0\xFF"},
    });
}

TEST(ProfileRead, LongLinesReadWhole) {
    const std::string value(1 << 20, 'v');
    const std::string key(40000, 'k');
    const std::string file = "[s]\r\nk=" + value + "\r\n" + key + "=5\r\n";
    EXPECT_EQ(read_string(file, "s", "k", "", NO_LIMIT), value);
    EXPECT_EQ(read_int(file, "s", key.c_str(), 9), 5u);
}

struct NumberCase {
    const char* value;
    unsigned expected;
};

TEST(ProfileRead, IntegersParseAsWindowsParsesThem) {
    const std::vector<NumberCase> cases = {
        {"12", 12},
        {"-12", 4294967284u},
        {"+12", 12},
        {"\x01 5", 5},
        {"0x1F", 31},
        {"0X1F", 0},
        {"0x", 0},
        {"0o17", 15},
        {"0O17", 0},
        {"0b101", 5},
        {"0b2", 0},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"0x-1", 0},
        {"1.5", 1},
        {"08", 8},
        {"0xfF", 255},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"99999999999999999999", 1661992959u},
        {"123456789012345678901234567890123", 1849262357u}, // only 29 digits are read
        {"\"42\"", 42},
        {"'-7'", 4294967289u},
        {"\"", 0},
        {"\"\"", 77}, // reads as empty: the default
        {"", 77},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(read_int("[s]\r\nk=" + std::string(c.value) + "\r\n", "s", "k", 77), c.expected);
    }
    EXPECT_EQ(read_int("[s]\r\nk\r\n", "s", "k", -5), 4294967291u);
    EXPECT_EQ(read_int("", "s", "k", 3), 3u);
    // Fullwidth digits are no digits, though they read as '1' and '2' in ANSI.
    EXPECT_EQ(read_int("\xEF\xBB\xBF[s]\r\nk=\xEF\xBC\x91\xEF\xBC\x92\r\n", "s", "k", 5), 0u);
}

} // namespace
