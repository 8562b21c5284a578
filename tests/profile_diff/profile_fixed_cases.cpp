// The hand-picked part of the case table: one group of cases per rule, and the integers.
#include "case_tools.h"

#include <cstdio>

namespace profile_cases::case_tools {
namespace {

// Serves both as values stored in a file (add_size_cases) and as defaults (add_default_cases), so
// an entry added here extends both tables.
const std::vector<std::string> quoted_values = {
    "abcdef", "\"abcdef\"", "'abcdef'", "\"abc'", "\"\"",    "\"",      "'",     "''",
    "\"a\"",  "a\"",        "\" \"",    "''a''",  "\"'x'\"", "\"a\"\"", "'a\"'",
};

// Values against every small size and around the launcher's 239.
void add_size_cases(std::vector<Case>& cases) {
    std::vector<std::string> values = quoted_values;
    values.push_back(std::string(300, 'x'));
    // With its quotes this value is 239 bytes long, and the next two are 240 and 241. A read of
    // size 239 has room for 238 characters and a NUL, so without the quotes the three contents
    // fall one short of the limit, exactly on it and one over it.
    values.push_back('"' + std::string(237, 'x') + '"');
    values.push_back('"' + std::string(238, 'x') + '"');
    values.push_back('"' + std::string(239, 'x') + '"');
    for (const std::string& value : values) {
        Case c;
        c.title = "sizes";
        c.content = "[s]\r\nk=" + value + "\r\n";
        // Starts at 0, a buffer with no room even for the NUL, and runs past the length of the
        // short quoted values, so each of them is read both cut and whole.
        for (std::uint32_t size = 0; size <= 12; ++size) {
            c.operations.push_back(get("s", "k", "D", size));
        }
        for (std::uint32_t size : {237u, 238u, 239u, 240u, 241u, 300u, 65536u}) {
            c.operations.push_back(get("s", "k", "D", size));
        }
        cases.push_back(c);
    }
}

// Defaults, quoted or padded, where the file exists, is missing, sits in a missing directory
// or is a directory.
void add_default_cases(std::vector<Case>& cases) {
    std::vector<std::string> fallbacks = quoted_values;
    for (const char* extra : {"  ", " ", "a  ", "a\t ", " a", "\"ab\"  ", " \"ab\"", "\"ab\"\t"}) {
        fallbacks.push_back(extra);
    }
    struct Where {
        Place place;
        bool exists;
    };
    // The exists flag counts only for Place::file; prepare() deals with the other two places
    // before it looks at the flag. The content below is therefore written in the first case only.
    for (const Where where : {Where{Place::file, true}, Where{Place::file, false},
                              Where{Place::missing_dir, false}, Where{Place::directory, false}}) {
        Case c;
        c.title = "defaults";
        c.place = where.place;
        c.exists = where.exists;
        c.content = "[s]\r\nk=1\r\n";
        for (const std::string& fallback : fallbacks) {
            for (std::uint32_t size : {1u, 2u, 3u, 4u, 239u}) {
                // No line of the content has the key "missing", so the default is asked for even
                // where the file exists.
                c.operations.push_back(get("s", "missing", fallback, size));
            }
        }
        c.operations.push_back(get_int("s", "k", 5));
        // read_int() returns an unsigned number, so a default of -5 that is handed back unchanged
        // prints as 4294967291.
        c.operations.push_back(get_int("s", "missing", -5));
        cases.push_back(c);
    }
}

// The layout rules: headers, duplicates, keys without values, lines that look like comments,
// NUL bytes and every kind of line break.
void add_layout_cases(std::vector<Case>& cases) {
    Case layout;
    layout.title = "layout";
    // The keys before [s] belong to no header and are asked for with an empty section name. Key k
    // has three values spread over two [s] sections, which shows the one that wins, while new
    // stands only in the second [s] and shows whether that one is searched at all.
    layout.content =
        "k0=top\r\n=e1\r\n=e2\r\n[s]\r\nk=1\r\nk=2\r\n;c=3\r\n; note\r\nv=1 ; note\r\n"
        "noeq\r\nempty=\r\n  sp  =  a b  \r\n[s]\r\nk=9\r\nnew=9\r\n[t] junk\r\nx=1\r\n"
        "[u\r\ny=2\r\n[a]b]c\r\nz=3\r\n[]\r\nq=4\r\n[ ]\r\nq=5\r\n";
    // Every section is crossed with every key, 160 pairs read both as a string and as a number, so
    // a key that turns up under the wrong section shows as well.
    for (const char* section : {"", "  ", "s", " S\t", "t", "t] junk", "[u", "a]b", "a", "u"}) {
        for (const char* key : {"k0", "", "k", ";c", "; note", "v", "noeq", "empty", "sp", "new",
                                "  K ", "x", "[u", "y", "z", "q"}) {
            layout.operations.push_back(get(section, key, "D", 239));
            layout.operations.push_back(get_int(section, key, 7));
        }
    }
    cases.push_back(layout);

    Case nul;
    nul.title = "nul";
    // ansi() takes the length from the array, so the content goes on past its first NUL.
    nul.content =
        ansi("[s\0x]\r\nk\0z=1\r\nv=ab\0cd\r\n[s]\r\nw=2\r\n[s2]\r\nq=\"a\0b\"\r\n"
             "[ a \0x]\r\nk=1\r\n[ b\0 ]\r\nk=2\r\n[c]\r\nq \0 =3\r\nr\0 =4\r\n\0\r\n=5\r\n"
             "[d]\r\nk=1\0\r\nj=2\r\n\0[t]\r\nm=3\r\n");
    // The names asked for hold no NUL, as they are passed on as C strings. Keys "k" and "kz" tell
    // whether the NUL in "k\0z" ends the name or drops out. Under section s, v stands only below
    // "[s\0x]" and w only below the plain "[s]", so the two reads show which header answers.
    for (const char* section : {"s", "s2", "a", "b", "c", "d", "t", "s\x01"}) {
        for (const char* key : {"k", "v", "w", "q", "r", "", "j", "m", "kz"}) {
            nul.operations.push_back(get(section, key, "D", 239));
        }
    }
    cases.push_back(nul);

    Case breaks;
    breaks.title = "line-breaks";
    // Each key follows a different sequence or a repeat of a lone CR: d comes after LF CR, f after
    // CR CR LF, h after LF CR LF CR. Where a sequence isn't taken as a break, the next key becomes
    // part of the value before it and its own read gives "D".
    breaks.content = "[s]\ra=1\rb=2\nc=3\n\rd=4\r\ne=5\r\r\nf=6\n\n\rg=7\n\r\n\rh=8";
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        breaks.operations.push_back(get("s", key, "D", 239));
    }
    cases.push_back(breaks);
}

// Every lead byte followed by continuation bytes that fit, don't fit or run short, inside a
// line and at the very end of the file.
void add_utf8_decoder_cases(std::vector<Case>& cases) {
    // The second bytes sit on both sides of the limits UTF-8 sets for some leads: after E0 it must
    // be at least A0, after ED at most 9F, after F0 at least 90, after F4 at most 8F. The closing
    // A is a literal of its own, because it would otherwise count as a digit of the hex escape.
    const std::vector<std::string> tails = {
        "A",
        "\x80"
        "A",
        "\x8F"
        "A",
        "\x90"
        "A",
        "\x9F"
        "A",
        "\xA0"
        "A",
        "\xBF"
        "A",
        "\xC0"
        "A",
        "\x80\x80"
        "A",
        "\xA0\x80"
        "A",
        "\x9F\xBF"
        "A",
        "\x80\x80\x80"
        "A",
        "\x90\x80\x80"
        "A",
        "\x8F\xBF\xBF"
        "A",
        "\xBF\xBF\xBF\xBF"
        "A",
        "\x80\x41\x80"
        "A",
    };
    // Four lead bytes share a file, which gives 32 cases of 64 lines each. The line counter runs
    // on across the four, so the keys k0 to k63 stay unique.
    for (int lead = 0x80; lead < 0x100; lead += 4) {
        Case c;
        c.title = "utf8-decoder";
        c.content = "\xEF\xBB\xBF[s]\r\n";
        int line = 0;
        for (int b = lead; b < lead + 4; ++b) {
            for (const std::string& tail : tails) {
                const std::string key = "k" + std::to_string(line++);
                c.content += key + "=<" + std::string(1, static_cast<char>(b)) + tail + "\r\n";
                c.operations.push_back(get("s", key, "D", 239));
                // Size 4 leaves room for three bytes, the first of them the '<', so the cut falls
                // within or right after the decoded sequence.
                c.operations.push_back(get("s", key, "D", 4));
            }
        }
        // Ends the file right after a lead and one continuation byte, with no line break. Only the
        // first lead of each four is tried here.
        c.content += "last=" + std::string(1, static_cast<char>(lead)) + "\x80";
        c.operations.push_back(get("s", "last", "D", 239));
        cases.push_back(c);
    }
}

// Names stay below 32767 bytes: Windows can't convert longer ANSI arguments to UTF-16 and
// then reads garbage (Wine crashes on such a value).
void add_long_cases(std::vector<Case>& cases) {
    Case c;
    c.title = "long-lines";
    const std::string value(100000, 'v');
    const std::string key(32000, 'k');
    c.content =
        "[s]\r\nk=" + value + "\r\n" + key + "=5\r\n[" + std::string(5000, 's') + "]\r\nj=3\n";
    c.operations.push_back(get("s", "k", "D", 239));
    c.operations.push_back(get("s", "k", "D", 99999));
    // The value has 100000 bytes, so 100001 is the smallest size that holds it with its NUL, and
    // 99999 cuts off its last two bytes.
    c.operations.push_back(get("s", "k", "D", 100001));
    c.operations.push_back(get_int("s", key, 9));
    // Asks in capitals for a section stored in small letters, so the match has to ignore case over
    // all 5000 characters.
    c.operations.push_back(get(std::string(5000, 'S'), "j", "D", 239));
    cases.push_back(c);
}

// Writes whose place in the file matters: new files, missing directories, keys without a
// value, last lines without a break, the part before the first header, Unicode files.
void add_write_cases(std::vector<Case>& cases) {
    struct Fixed {
        const char* title;
        Place place;
        bool exists;
        std::string content;
    };
    // Content is a std::string so that NUL bytes survive. In write-utf16-odd the last Z has no
    // second byte, which leaves half a UTF-16 unit at the end. Blank lines before [t] in write-lf
    // and write-noval show where a key added to [s] is placed.
    const std::vector<Fixed> files = {
        {"write-new", Place::file, false, ""},
        {"write-empty", Place::file, true, ""},
        {"write-nodir", Place::missing_dir, false, ""},
        {"write-directory", Place::directory, false, ""},
        {"write-no-break", Place::file, true, "[s]\r\nk=1"},
        {"write-lf", Place::file, true, "[s]\nk=1\n\n[t]\nx=1\n"},
        {"write-noval", Place::file, true, "; c\r\n\r\n[s]\r\nk = old  \r\nnoval\r\n\r\n[t]\r\n"},
        {"write-top", Place::file, true, "[s]\r\nk=1\r\n"},
        {"write-top2", Place::file, true, "\r\n  \r\na=1\r\n\r\n[s]\r\n"},
        {"write-utf16-mark", Place::file, true, "\xFF\xFE"},
        {"write-utf16be-mark", Place::file, true, "\xFE\xFF"},
        {"write-utf8-mark", Place::file, true, "\xEF\xBB\xBF"},
        {"write-utf16-odd", Place::file, true, ansi("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0Z")},
        {"write-nul", Place::file, true, ansi("[s]\r\nk=x\0junk\r\nn\0=1\r\n")},
        {"write-cr", Place::file, true, "[s]\rk=1\r[t]\rx=2"},
        {"write-dup", Place::file, true, "[s]\r\nk=1\r\n[t]\r\n[S]\r\nk=2\r\nj=3\r\n"},
    };
    // Every file gets the whole list in this order, and each write works on what the earlier ones
    // left. The second write repeats the first, so it sets a value that is already there. " S "
    // and " J " differ from the stored names in blanks and case, and in write-dup they can meet
    // the existing j. The last write has neither section nor key.
    const std::vector<Operation> writes = {
        {Operation::set, "s", "k", "v", 0, 0},   {Operation::set, "s", "k", "v", 0, 0},
        {Operation::set, "", "top", "1", 0, 0},  {Operation::set, "s", "noval", "2", 0, 0},
        {Operation::set, "t", "y", "  3", 0, 0}, {Operation::set, " S ", " J ", "\xE9\x80", 0, 0},
        {Operation::set, "s", "k", "x", 0, 0},   {Operation::set, "n", "k", "", 0, 0},
        {Operation::set, "s", "n", "1", 0, 0},   {Operation::set, "", "", "e", 0, 0},
    };
    for (const Fixed& file : files) {
        Case c;
        c.title = file.title;
        c.place = file.place;
        c.exists = file.exists;
        c.content = file.content;
        c.operations = writes;
        // 45 probes after each of the 10 writes, so a write that disturbs some other key shows at
        // the step that did it.
        for (const char* section : {"s", "t", "", "n", "S"}) {
            for (const char* key : {"k", "top", "noval", "y", "J", "n", "", "j", "x"}) {
                c.probes.push_back(get(section, key, "D", 239));
            }
        }
        cases.push_back(c);
    }
}

} // namespace

// Nothing here draws from Random, so these cases stay the same whatever the seed.
void add_fixed_cases(std::vector<Case>& cases) {
    add_size_cases(cases);
    add_default_cases(cases);
    add_layout_cases(cases);
    add_utf8_decoder_cases(cases);
    add_long_cases(cases);
    add_write_cases(cases);
}

void add_number_cases(std::vector<Case>& cases, Random& random) {
    // Besides signs and prefixes, the list holds values on both sides of the 32-bit limits, such
    // as 4294967295 and 4294967296. "\x01" and "5" are separate literals, since \x015 would be
    // read as one escape.
    std::vector<std::string> numbers = {
        "12",
        "-12",
        "+12",
        " 12",
        "\x01"
        "5",
        "0x1F",
        "0X1F",
        "0x",
        "0o17",
        "0O17",
        "0b101",
        "0B101",
        "0b2",
        "12abc",
        "abc",
        "-",
        "+-3",
        "--3",
        "4294967295",
        "4294967296",
        "4294967297",
        "-4294967295",
        "99999999999999999999",
        "123456789012345678901234567890123",
        "\"42\"",
        "'-7'",
        "\"",
        "\"\"",
        "1.5",
        "0x-1",
        "- 5",
        "0",
        "007",
        "08",
        "1e3",
        "\xB2",
        "0xFFFFFFFF",
        "0x100000000",
        "12 34",
        "0xfF",
        "0o8",
        "0o",
        "0b",
        "-0x10",
        "+0b11",
        "2147483648",
        "-2147483649",
        "0z12",
        "\x7F"
        "3",
    };
    // Three characters in ten come from this set of digits, hex letters, prefix letters, signs,
    // blank and quotes, which breaks up the plain digit runs in odd places.
    const std::string digits = "0123456789abcdefxobXO+- \"'";
    for (int i = 0; i < 150; ++i) {
        std::string number;
        const std::uint32_t length = 1 + random.below(35);
        for (std::uint32_t j = 0; j < length; ++j) {
            number += random.chance(70)
                          ? static_cast<char>('0' + random.below(10))
                          : digits[random.below(static_cast<std::uint32_t>(digits.size()))];
        }
        numbers.push_back(number);
    }
    // Splits the list into files of 20 keys. The key number is the index in the whole list, so the
    // second file starts at n20. The 49 fixed and 150 random numbers make ten cases, and the check
    // against size() ends the last one after 19.
    for (std::size_t first = 0; first < numbers.size(); first += 20) {
        Case c;
        c.title = "numbers";
        c.content = "[s]\r\n";
        for (std::size_t i = first; i < numbers.size() && i < first + 20; ++i) {
            const std::string key = "n" + std::to_string(i);
            c.content += key + "=" + numbers[i] + "\r\n";
            // A result of 77 sets a key that was not found apart from a value that was read as 0.
            c.operations.push_back(get_int("s", key, 77));
        }
        cases.push_back(c);
    }
}

} // namespace profile_cases::case_tools
