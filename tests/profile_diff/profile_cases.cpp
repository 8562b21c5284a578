// The generated part of the case table: seeded random files built from fragments that each
// stress one rule (case, white space, quotes, comments, duplicates, line breaks, byte-order
// marks, NUL bytes), random reads and random writes, and tables of every byte.
#include "profile_cases.h"

#include "case_tools.h"

#include <cstdio>

namespace profile_cases {
namespace {

using namespace case_tools;

// The two entries with a NUL go through text(), because a plain literal would become a string that
// ends at the NUL.
const std::vector<std::u32string> headers = {
    U"[s]",
    U"[S]",
    U"[ s ]",
    U"[\ts\t]",
    U"[s] junk",
    U"[s]=x",
    U"[s",
    U"[a]b]",
    U"[t]",
    U"[T ]",
    U" [t] ",
    U"[x]",
    text(U"[s\0x]"),
    text(U"[ s\0 ]"),
    U"[\u00E9t\u00E9]",
    U"[\u00C9T\u00C9]",
    U"[\x1As\x1A]",
    U"[\u00A0s]",
    U"[[s]",
    U"[s]]",
};
// Headers of a second section named "": Windows drops them when it rewrites a file, which
// moves their keys into the section before; kept out of write cases.
const std::vector<std::u32string> empty_headers = {U"[]", U"[ ]"};

// A hex escape swallows every hex digit after it, so the literal is closed before 10 and reopened.
// Written in one piece, \x1A10 would be a single code point.
const std::vector<std::u32string> entries = {
    U"k=1",
    U"K=2",
    U" k = 3 ",
    U"k\t=\t4",
    U"k",
    U"k=",
    U"k=  ",
    U";k=5",
    U"; note",
    U"k=6 ; note",
    U"=e",
    U"=",
    text(U"k\0z=7"),
    text(U"k=a\0b"),
    U"z=\"q\"",
    U"z='q'",
    U"z=\"q'",
    U"z=\"\"",
    U"z=\"",
    U"\u00A0k=8",
    U"k\u00A0=9",
    U"\x1Ak\x1A=\x1A"
    U"10\x1A",
    U"\vk\f=\f11",
    U"[k=12",
    U"k==13",
    U"k=a=b",
    text(U"\0=14"),
    U"\u00E9=15",
    U"\u00C9=16",
    U"K\u00E9=17",
    U"x=\" a b \"",
    U"x='it''s'",
    U"k=0x1F",
    U"z=-7",
    U"k=\u00E9\u0080\u0081\u00FF",
    U"k= \"spaced\" ",
    U"#k=18",
    U"k = [v]",
};
const std::vector<std::u32string> unicode_entries = {
    U"k=\u03A9\u0100\u4E2D",
    U"k=\U0001F600!",
    U"z=\uFF11\uFF12",
    U"k=\u2003x\u2003",
    U"\u3000k=19",
    U"k=\uFEFFv",
    U"k=\uFFFD",
    U"\u03A9=20",
    U"\u00E9\u03C9=21",
    U"k=\xD800x",
    U"k=\"\u03A9\"",
    U"z=\u0661\u0662",
    U"[\u03A9]",
    U"k=\u20AC\u201C\u2122",
};
const std::vector<std::u32string> blanks = {U"", U"   ", U"\t", U"\x1A"};
const std::vector<std::u32string> line_breaks = {U"\r\n", U"\n", U"\r", U"\n\r", U"\r\r\n"};

// Draws 0 to 11 lines. Of 100 kinds, 0-21 give a header, 22-24 an empty header, 25-34 a blank
// line, 35-49 a Unicode entry and the rest a plain entry. A branch that is switched off passes its
// share on: with for_writes, 22-24 become blank lines; without unicode, 35-49 become plain
// entries.
std::u32string random_profile(Random& random, bool for_writes, bool unicode) {
    const std::u32string& usual_break = random.pick(line_breaks);
    std::u32string content;
    const std::uint32_t lines = random.below(12);
    for (std::uint32_t i = 0; i < lines; ++i) {
        const std::uint32_t kind = random.below(100);
        if (kind < 22) {
            content += random.pick(headers);
        } else if (kind < 25 && !for_writes) {
            content += random.pick(empty_headers);
        } else if (kind < 35) {
            content += random.pick(blanks);
        } else if (kind < 50 && unicode) {
            content += random.pick(unicode_entries);
        } else {
            content += random.pick(entries);
        }
        // The last line goes without a break in a quarter of the files. The other breaks are
        // mostly the file's usual one, with some of another kind mixed in.
        if (i + 1 < lines || random.chance(75)) {
            content += random.chance(85) ? usual_break : random.pick(line_breaks);
        }
    }
    return content;
}

const std::vector<std::string> probe_sections = {
    "s", "S", " s\t", "t", "", "a]b", "a", "[s", "x", "\xE9t\xE9", "\xC9T\xC9", "[s]", "s]",
};
const std::vector<std::string> probe_keys = {
    "k",    "K",     " k ",   "z",     ";k", "; note", "",      "[k", "\xE9",
    "\xC9", "K\xE9", "k\xA0", "\xA0k", "x",  "#k",     "\xE9?", "?",  "O",
};
const std::vector<std::string> defaults = {"",    "D", "\"q\"", "  x  ", "'a'",
                                           "d  ", " ", "\"",    "\t\""};
// 239 is listed four times, so it is drawn in 4 of 11 reads. Size 0 is left to add_size_cases.
const std::vector<std::uint32_t> sizes = {1, 2, 3, 4, 5, 8, 239, 239, 239, 239, 100000};

// Every field is drawn whichever kind comes up, so both kinds use up the same number of random
// values. The number default lies between -100 and 99.
Operation random_read(Random& random) {
    Operation read;
    read.kind = random.chance(85) ? Operation::get : Operation::get_int;
    read.section = random.pick(probe_sections);
    read.key = random.pick(probe_keys);
    read.text = random.pick(defaults);
    read.size = random.pick(sizes);
    read.number_default = static_cast<std::int32_t>(random.below(200)) - 100;
    return read;
}

void add_random_reads(std::vector<Case>& cases, Random& random, Encoding encoding, int count) {
    const bool unicode = encoding != Encoding::ansi;
    for (int i = 0; i < count; ++i) {
        Case c;
        c.title = "random-read";
        c.content = encode(random_profile(random, false, unicode), encoding);
        for (int j = 0; j < 24; ++j) {
            c.operations.push_back(random_read(random));
        }
        cases.push_back(c);
    }
}

const std::vector<std::string> write_sections = {"s", "S",   " s ", "t",  "new",
                                                 "",  "a]b", "[s",  "x]", "\xE9t\xE9"};
const std::vector<std::string> write_keys = {"k", "K",  " k ", "z",     "new",
                                             "",  ";k", "[k",  "k\xE9", "x"};
// The value of 300 bytes is longer than the usual read size of 239; the probes of a write case
// read with 1000 to see it whole.
const std::vector<std::string> write_values = {
    "v",
    "  lead",
    "trail  ",
    "\"q\"",
    "",
    "a;b",
    "x]y",
    "\xE9\x80\x81\xFF",
    "1",
    "=",
    std::string(300, 'w'),
    "\t",
    "'",
    "0x10",
};

// True for a key that contains '=', or that starts with '[' after leading blanks when a ']'
// follows in the key or the value. Key "[k" with value "x]y" is held back, because the line
// "[k=x]y" has the shape of a header; "[k" with "v" is allowed.
bool refused_here(const Operation& write) {
    std::string key = write.key;
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) {
        key.erase(0, 1);
    }
    return key.find('=') != std::string::npos ||
           (!key.empty() && key[0] == '[' &&
            (key.find(']') != std::string::npos || write.text.find(']') != std::string::npos));
}

void add_random_writes(std::vector<Case>& cases, Random& random, Encoding encoding, int count) {
    const bool unicode = encoding != Encoding::ansi;
    for (int i = 0; i < count; ++i) {
        Case c;
        c.title = "random-write";
        c.exists = random.chance(95);
        c.content = encode(random_profile(random, true, unicode), encoding);
        const std::uint32_t writes = 1 + random.below(3);
        // A rejected draw is replaced by a new one, so each case ends up with exactly the 1 to 3
        // writes drawn for it.
        while (c.operations.size() < writes) {
            Operation write;
            write.kind = Operation::set;
            write.section = random.pick(write_sections);
            write.key = random.pick(write_keys);
            write.text = random.pick(write_values);
            if (!refused_here(write)) {
                c.operations.push_back(write);
            }
        }
        for (int j = 0; j < 16; ++j) {
            Operation probe = random_read(random);
            probe.size = 1000;
            c.probes.push_back(probe);
        }
        // Reads back every key the case writes, on top of the 16 random probes. The probes run
        // after each set, so with three writes the third key is also read twice before it is
        // written.
        for (const Operation& write : c.operations) {
            c.probes.push_back({Operation::get, write.section, write.key, "D", 1000, 0});
        }
        cases.push_back(c);
    }
}

// Every byte as white space around names and values, and every high byte against every other
// case of itself.
void add_byte_tables(std::vector<Case>& cases) {
    Case blank;
    blank.title = "blank-bytes";
    blank.content = "[s]\r\n";
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n') {
            continue;
        }
        char name[8];
        std::snprintf(name, sizeof name, "%02X", b);
        const std::string c(1, static_cast<char>(b));
        // The hex name keeps the keys apart. For 'A' the lines are "v41=AxA" and "Aj41A=1":
        // reading v41 shows whether the byte is trimmed from a value, and reading j41 finds its
        // key only if the byte is trimmed from a name.
        blank.content += "v" + std::string(name) + "=" + c + "x" + c + "\r\n";
        blank.content += c + "j" + name + c + "=1\r\n";
        blank.operations.push_back(get("s", "v" + std::string(name), "D", 239));
        blank.operations.push_back(get("s", "j" + std::string(name), "D", 239));
    }
    cases.push_back(blank);

    for (int half = 0; half < 2; ++half) {
        Case folding;
        folding.title = "folding";
        folding.content = "[s]\r\n";
        // The first half covers 0x20 to 0x8F, the second 0x90 to 0xFF. Pairs that differ by 0x10
        // across 0x90 thus land in separate files: 0x8A is in the first and 0x9A is not, so a "1"
        // for 0x9A there means the two were matched.
        for (int b = 0x20 + half * 0x70; b < 0x90 + half * 0x70; ++b) {
            if (b == '=' || b == ';' || b == '[') {
                continue;
            }
            folding.content += "k" + std::string(1, static_cast<char>(b)) + "=1\r\n";
        }
        for (int b = 0x20 + half * 0x70; b < 0x90 + half * 0x70; ++b) {
            // Flipping 0x20 swaps the case of ASCII and Latin-1 letters (0x61 and 0x41, 0xE9 and
            // 0xC9); flipping 0x10 does it for code page 1252 pairs such as 0x8A and 0x9A. The
            // flip can also give a control byte, as 0x30 becomes 0x10, and those are passed over
            // below.
            for (int other : {b ^ 0x20, b ^ 0x10, b}) {
                if (other > 0x20 && other < 0x100 && other != '=') {
                    folding.operations.push_back(
                        get("s", "k" + std::string(1, static_cast<char>(other)), "no", 239));
                }
            }
        }
        cases.push_back(folding);
    }
}

} // namespace

// One Random runs through all the generators, so their order is part of the table: one more draw,
// or a changed count, alters every random case after it. A case's index also becomes its file name
// and its number in the output, so inserting a case renumbers those that follow. The seed must not
// be 0, since the xorshift state would then stay 0.
std::vector<Case> all_cases() {
    using namespace case_tools;
    std::vector<Case> cases;
    Random random(20240611);
    add_byte_tables(cases);
    add_fixed_cases(cases);
    add_random_reads(cases, random, Encoding::ansi, 300);
    add_random_reads(cases, random, Encoding::utf8, 80);
    add_random_reads(cases, random, Encoding::utf16le, 60);
    add_random_reads(cases, random, Encoding::utf16be, 40);
    add_random_writes(cases, random, Encoding::ansi, 300);
    add_random_writes(cases, random, Encoding::utf8, 60);
    add_random_writes(cases, random, Encoding::utf16le, 40);
    add_random_writes(cases, random, Encoding::utf16be, 30);
    add_number_cases(cases, random);
    return cases;
}

} // namespace profile_cases
