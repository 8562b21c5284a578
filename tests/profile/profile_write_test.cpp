// The write rules of the profile engine: golden files (an input beside its expected output),
// the rules one by one over bytes in memory, and seeded random writes that must leave every
// other key and every other line as they were.
#include "profile_engine.h"
#include "profile_test_support.h"

#include <random>
#include <vector>

namespace {

using profile_engine::apply_splice;
using profile_engine::plan_write;
using profile_engine::read_string;
using profile_engine::Splice;
using profile_engine::WriteOutcome;

struct Golden {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

TEST(ProfileWrite, GoldenFilesChangeOnlyTheWrittenValue) {
    const std::vector<Golden> cases = {
        {"replace", "MenuSystem", "call_to", "DeBriefing"},
        {"add_key", "CAMPAIGN", "CMP_File", "DESERT"},
        {"add_section", "MenuSystem", "Call_to", "Start"},
        {"no_value", "s", "FLAG", "on"},
        {"top", "", "early", "1"},
        {"utf8", "s", "k", "\xE9\x80"},
        {"utf16le", "s", "j", "\xE9"},
        {"utf16be", "t", "k", "2"},
        {"junk", "s", "k", "new"},
        {"cr", "s", "j", "3"},
        {"mixed", "s", "c", "3"},
    };
    const ScratchDir dir;
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fixture = std::string(RRZ_PROFILE_FIXTURES) + "/" + c.name;
        const std::string file = dir / (std::string(c.name) + ".ini");
        write_file(file, read_file(fixture + ".in.ini"));
        ASSERT_TRUE(profile_engine::set_string(file, c.section, c.key, c.value));
        EXPECT_EQ(shown(read_file(file)), shown(read_file(fixture + ".out.ini")));
    }
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

std::string written(const std::string& before, const char* section, const char* key,
                    const char* value) {
    Splice splice;
    switch (plan_write(before, section, key, value, splice)) {
    case WriteOutcome::changed:
        return apply_splice(before, splice);
    case WriteOutcome::unchanged:
        return before;
    case WriteOutcome::refused:
        break;
    }
    return "<refused>";
}

TEST(ProfileWrite, RulesOfPlacement) {
    const std::vector<WriteCase> cases = {
        {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"new file, empty section", "", "", "k", "v", "k=v\r\n"},
        {"names and value trimmed", "", " S\t", " K ", " \tv \x1A ", "[S]\r\nK=v\r\n"},
        {"the line keeps its own trailing blanks", "[s]\r\nk=old \t\r\n", "s", "k", "new  ",
         "[s]\r\nk=new \t\r\n"},
        {"replace keeps spacing", "[s]\r\n  k =  old  \r\n", "s", "K", "new",
         "[s]\r\n  k =  new  \r\n"},
        {"replace an empty value", "[s]\r\nk=\r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"to an empty value", "[s]\r\nk=old\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        {"first of two sections", "[s]\r\na=1\r\n[S]\r\nk=2\r\n", "s", "k", "v",
         "[s]\r\na=1\r\nk=v\r\n[S]\r\nk=2\r\n"},
        {"first of two keys", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "v", "[s]\r\nk=v\r\nk=2\r\n"},
        {"after the last line, before blanks", "[s]\r\na=1\r\n\r\n  \r\n[t]\r\n", "s", "k", "v",
         "[s]\r\na=1\r\nk=v\r\n\r\n  \r\n[t]\r\n"},
        {"into an empty section", "[s]\r\n[t]\r\n", "s", "k", "v", "[s]\r\nk=v\r\n[t]\r\n"},
        {"last line without break", "[s]\r\na=1", "s", "k", "v", "[s]\r\na=1\r\nk=v\r\n"},
        {"new section after a missing break", "[t]\nx=1", "s", "k", "v", "[t]\nx=1\n[s]\nk=v\n"},
        {"file's own line break", "[t]\n\rx=1\n\r", "s", "k", "v", "[t]\n\rx=1\n\r[s]\n\rk=v\n\r"},
        {"empty section at the top", "[s]\r\n", "", "k", "v", "k=v\r\n[s]\r\n"},
        {"empty section after its lines", "a=1\r\n\r\n[s]\r\n", "", "k", "v",
         "a=1\r\nk=v\r\n\r\n[s]\r\n"},
        {"a second empty section is not the first", "[]\r\nk=1\r\n", "", "k", "v",
         "k=v\r\n[]\r\nk=1\r\n"},
        {"key in the file's text, NUL and all", bytes("[s]\r\nk\0 junk\r\n"), "s", "k", "v",
         bytes("[s]\r\nk\0 junk=v\r\n")},
        {"UTF-16 odd byte stays last", bytes("\xFF\xFE[\0s\0]\0Z"), "s", "k", "v",
         bytes("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0Z")},
        {"UTF-8 mark only", "\xEF\xBB\xBF", "\xE9", "k", "\x80",
         "\xEF\xBB\xBF[\xC3\xA9]\r\nk=\xE2\x82\xAC\r\n"},
        {"ANSI bytes stay bytes", "[s]\r\n", "s", "k", "\xE9\x80\x81", "[s]\r\nk=\xE9\x80\x81\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(written(c.before, c.section, c.key, c.value)), shown(c.after));
    }
}

TEST(ProfileWrite, TheSameValueChangesNothingAndCaseCounts) {
    Splice splice;
    EXPECT_EQ(plan_write("[s]\r\nk = v  \r\n", "s", "K", "v", splice), WriteOutcome::unchanged);
    EXPECT_EQ(plan_write(bytes("[s]\r\nk=x\0junk\r\n"), "s", "k", " x", splice),
              WriteOutcome::unchanged);
    EXPECT_EQ(plan_write("[s]\r\nk=\r\n", "s", "k", "", splice), WriteOutcome::unchanged);
    EXPECT_EQ(plan_write("[s]\r\nk=v \r\n", "s", "k", "v\t ", splice), WriteOutcome::unchanged);
    EXPECT_EQ(plan_write("[s]\r\nk=X\r\n", "s", "k", "x", splice), WriteOutcome::changed);
    EXPECT_EQ(plan_write("[s]\r\nk=\"x\"\r\n", "s", "k", "x", splice), WriteOutcome::changed);
    EXPECT_EQ(plan_write("[s]\r\nk\r\n", "s", "k", "", splice), WriteOutcome::changed);
}

TEST(ProfileWrite, WritesThatWouldDamageTheFileAreRefused) {
    struct Refusal {
        const char* section;
        const char* key;
        const char* value;
    };
    const std::vector<Refusal> cases = {
        {"s", "k", "a\r\nb=2"}, {"s", "k", "a\rb"},  {"s", "k", "v\n"},   {"s\n[t]", "k", "v"},
        {"s", "k\nj", "v"},     {"s", "a=b", "v"},   {"s", "[x]", "v"},   {"s", " [x", "y]"},
        {nullptr, "k", "v"},    {"s", nullptr, "v"}, {"s", "k", nullptr},
    };
    const std::string file = "[s]\r\nk=1\r\n";
    for (const Refusal& c : cases) {
        SCOPED_TRACE(shown(std::string(c.section ? c.section : "(null)") + "/" +
                           (c.key ? c.key : "(null)") + "=" + (c.value ? c.value : "(null)")));
        Splice splice;
        EXPECT_EQ(plan_write(file, c.section, c.key, c.value, splice), WriteOutcome::refused);
    }
    // A key in the lines before the first section that would begin the file with a
    // byte-order mark: the whole file would then read as UTF-16 or UTF-8.
    for (const char* mark_key : {"\xFE\xFF", "\xFF\xFEk", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(shown(mark_key));
        Splice splice;
        EXPECT_EQ(plan_write("\r\n[s]\r\nk=1\r\n", "", mark_key, "v", splice),
                  WriteOutcome::refused);
    }
    EXPECT_EQ(written("a=1\r\n[s]\r\n", "", "\xFE\xFF", "v"), "a=1\r\n\xFE\xFF=v\r\n[s]\r\n");
    // Right after a mark that is already there, the same key is fine.
    EXPECT_EQ(written("\xFF\xFE", "", "k", "v"), bytes("\xFF\xFEk\0=\0v\0\r\0\n\0"));
    // What stays allowed: ']' without a leading '[', a '[' without ']' anywhere on the line.
    EXPECT_EQ(written("", "a]b", "x]", "y]"), "[a]b]\r\nx]=y]\r\n");
    EXPECT_EQ(written("", "[s", "[k", "v"), "[[s]\r\n[k=v\r\n");
}

// Builds random profile files from fragments that each stress one rule.
class RandomProfiles {
  public:
    explicit RandomProfiles(unsigned seed) : random_(seed) {}

    std::string file() {
        static const std::vector<std::string> lines = {
            "[s]",
            "[S ]",
            "[ t ]",
            "[s] x",
            "[u",
            "[]",
            "[a]b]",
            "k=1",
            " K = 2 ",
            "k",
            "k=",
            ";k=3",
            "z=\"q\"",
            "=e",
            "x=a=b",
            "\xE9=4",
            bytes("k\0z=5"),
            bytes("v=a\0b"),
            "",
            "  ",
            "\x1A",
            "[\xE9]",
            "y=" + std::string(300, 'y'),
            "\xFF\xFE junk",
        };
        static const std::vector<std::string> breaks = {"\r\n", "\n", "\r", "\n\r"};
        const std::string& usual = pick(breaks);
        std::string content = pick({"", "", "", "\xEF\xBB\xBF"});
        const std::size_t count = below(10);
        for (std::size_t i = 0; i < count; ++i) {
            content += pick(lines);
            if (i + 1 < count || below(4) != 0) {
                content += below(8) == 0 ? pick(breaks) : usual;
            }
        }
        return content;
    }

    std::size_t below(std::size_t bound) { return random_() % bound; }
    const std::string& pick(const std::vector<std::string>& items) {
        return items[below(items.size())];
    }

  private:
    std::mt19937 random_;
};

const std::vector<std::string> sections = {"s", "S", " t", "u", "", "a]b", "new", "\xE9"};
const std::vector<std::string> keys = {"k", "K", "z", ";k", "", "x", "new", "\xE9", "[u", "y"};
const std::vector<std::string> values = {"v", "",       "1 ; c",  "\xE9\x80",
                                         "=", "  lead", "tail  ", std::string(500, 'w')};

bool same_name(std::string a, std::string b) {
    const auto normal = [](std::string& text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.erase(0, 1);
        }
        for (char& c : text) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    };
    normal(a);
    normal(b);
    return a == b;
}

TEST(ProfileWrite, RandomWritesKeepEveryOtherKeyAndLine) {
    RandomProfiles random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const std::string before = random.file();
        const std::string& section = random.pick(sections);
        const std::string& key = random.pick(keys);
        const std::string& value = random.pick(values);
        SCOPED_TRACE(shown(before) + " | " + section + "/" + key + "=" + shown(value));
        Splice splice;
        const WriteOutcome outcome =
            plan_write(before, section.c_str(), key.c_str(), value.c_str(), splice);
        ASSERT_NE(outcome, WriteOutcome::refused);
        const std::string after =
            outcome == WriteOutcome::changed ? apply_splice(before, splice) : before;

        std::string expected = value.substr(value.find_first_not_of(' ') == std::string::npos
                                                ? value.size()
                                                : value.find_first_not_of(' '));
        expected.erase(expected.find_last_not_of(' ') + 1);
        EXPECT_EQ(
            read_string(after, section.c_str(), key.c_str(), "<none>", profile_engine::NO_LIMIT),
            expected);
        for (const std::string& other_section : sections) {
            for (const std::string& other_key : keys) {
                if (same_name(other_section, section) && same_name(other_key, key)) {
                    continue;
                }
                EXPECT_EQ(
                    read_string(after, other_section.c_str(), other_key.c_str(), "<none>", 1000),
                    read_string(before, other_section.c_str(), other_key.c_str(), "<none>", 1000))
                    << other_section << "/" << other_key;
            }
        }
        const bool utf16 = before.starts_with("\xFF\xFE") || before.starts_with("\xFE\xFF");
        if (outcome == WriteOutcome::changed && !utf16) {
            // One line changes: what goes lies within a line, and new lines start at a line's
            // start or at the end of the file.
            const std::string gone = before.substr(splice.offset, splice.removed);
            EXPECT_EQ(gone.find_first_of("\r\n"), std::string::npos);
            if (splice.inserted.find_first_of("\r\n") != std::string::npos) {
                EXPECT_EQ(splice.removed, 0u);
                const bool at_line_start =
                    splice.offset == before.size() || splice.offset == 0 ||
                    before[splice.offset - 1] == '\n' || before[splice.offset - 1] == '\r' ||
                    (splice.offset == 3 && before.starts_with("\xEF\xBB\xBF"));
                EXPECT_TRUE(at_line_start) << splice.offset;
            }
        }
    }
}

} // namespace
