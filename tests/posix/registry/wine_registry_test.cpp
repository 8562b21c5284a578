// The reader of Wine's registry files: what each line, value form and escape gives.
#include "owned_descriptor.h"
#include "scratch_dir.h"
#include "wine_registry_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;
using namespace std::literals;

// The start of a machine hive as Wine 8 writes it.
const std::string HIVE = "WINE REGISTRY Version 2\n"
                         ";; All keys relative to REGISTRY\\\\Machine\n"
                         "\n"
                         "#arch=win32\n";
const std::string KEY = "\n[Software\\\\Zadorive\\\\Rerazoz] 1797616626\n#time=1dd8f1931e5dcac\n";

struct Read {
    std::uint32_t type;
    bool terminated;
    std::size_t units;
    std::string text;
};

// The value `name` of the key Software\Zadorive\Rerazoz in `text`, or nothing.
std::optional<Read> read_value(const std::string& text, const char* name = "Target") {
    const std::optional<wine_registry::Hive> hive = wine_registry::parse(text);
    if (!hive) {
        ADD_FAILURE() << "not read as a hive";
        return std::nullopt;
    }
    const wine_registry::Key* key = wine_registry::find_key(*hive, "Software\\Zadorive\\Rerazoz");
    const Value* value = key == nullptr ? nullptr : wine_registry::find_value(*key, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return Read{value->type, value->terminated, value->units, value->text};
}

struct ValueCase {
    const char* what;
    std::string line; // after KEY
    std::optional<Read> expected;
};

void check(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Read> got = read_value(HIVE + KEY + c.line);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->type, c.expected->type);
            EXPECT_EQ(got->terminated, c.expected->terminated);
            EXPECT_EQ(got->units, c.expected->units);
            EXPECT_EQ(got->text, c.expected->text);
        }
    }
}

TEST(WineRegistryFormat, EveryValueForm) {
    check({
        {"string", "\"Target\"=\"C:\\\\Games\\\\Rerazoz\"\n",
         Read{1, true, 17, "C:\\Games\\Rerazoz"}},
        {"str: string", "\"Target\"=str:\"C:\\\\G\"\n", Read{1, true, 5, "C:\\G"}},
        {"expandable string", "\"Target\"=str(2):\"%SystemDrive%\\\\G\"\n",
         Read{2, true, 16, "%SystemDrive%\\G"}},
        {"multi-string", "\"Target\"=str(7):\"a\\0b\\0\"\n", Read{7, false, 0, ""}},
        {"number", "\"Target\"=dword:00000001\n", Read{4, false, 0, ""}},
        {"binary", "\"Target\"=hex:2f,00,00,00\n", Read{3, false, 0, ""}},
        {"hex(1): a string stored without its NUL, as Wine writes one",
         "\"Target\"=hex(1):2f,00,61,00\n", Read{1, false, 2, "/a"}},
        {"hex(2) with its NUL", "\"Target\"=hex(2):2f,00,00,00\n", Read{2, true, 2, "/"}},
        {"hex(1) with an odd byte left out", "\"Target\"=hex(1):41,00,00\n",
         Read{1, false, 1, "A"}},
        {"hex(0)", "\"Target\"=hex(0):7a,00,7a,00,00,00\n", Read{0, false, 0, ""}},
        {"hex type in eight digits", "\"Target\"=hex(ffff0001):2f,00,00,00\n",
         Read{0xffff0001, false, 0, ""}},
        {"hex type as strtoul reads it", "\"Target\"=hex( +0x1):2f,00,00,00\n",
         Read{1, true, 2, "/"}},
        {"hex(): no digits is type 0", "\"Target\"=hex():2f,00\n", Read{0, false, 0, ""}},
        {"hex data over lines, as Wine breaks it",
         "\"Target\"=hex(1):2f,00,61,00,\\\n  62,00,\\\n  00,00\n", Read{1, true, 4, "/ab"}},
        {"what follows the backslash is not looked at", "\"Target\"=hex(1):2f,00,\\ junk\n00,00\n",
         Read{1, true, 2, "/"}},
        {"blanks and bytes of one digit", "\"Target\"=hex(1):2f , 0,0,0\n", Read{1, true, 2, "/"}},
        {"default value", "@=\"/d\"\n", std::nullopt},
        {"blanks around '=' and before the line", "  \t\"Target\" \t= \"/b\"\n",
         Read{1, true, 3, "/b"}},
        {"text after the closing quote is ignored", "\"Target\"=\"/a\" 12 junk\n",
         Read{1, true, 3, "/a"}},
        {"a later line replaces the value", "\"Target\"=\"/a\"\n\"TARGET\"=\"/b\"\n",
         Read{1, true, 3, "/b"}},
        {"empty string", "\"Target\"=\"\"\n", Read{1, true, 1, ""}},
    });
}

TEST(WineRegistryFormat, DataOfNoKnownFormLeavesAnEmptyValueOfNoType) {
    const Read none{0, false, 0, ""};
    check({
        {"unknown tag", "\"Target\"=\"/a\"\n\"Target\"=str(1):\"/b\"\n", none},
        {"tags are case-sensitive", "\"Target\"=HEX(1):2f,00,00,00\n", none},
        {"string without its closing quote", "\"Target\"=\"/a\n", none},
        {"escaped closing quote", "\"Target\"=\"/a\\\"\n", none},
        {"hex byte above ff", "\"Target\"=hex(1):2f,100,00\n", none},
        {"hex followed by junk", "\"Target\"=hex(1):2f,00,00,00 x\n", none},
        {"hex data going on past the end", "\"Target\"=hex(1):2f,00,\\", none},
        {"hex( without its closing", "\"Target\"=hex(1:2f\n", none},
        {"nothing after '='", "\"Target\"=\n", none},
    });
}

TEST(WineRegistryFormat, LinesThatArePassedOver) {
    check({
        {"a name without its closing quote keeps the value before it",
         "\"Target\"=\"/kept\"\n\"Target=\"/b\"\n", Read{1, true, 6, "/kept"}},
        {"a name without '=' after it", "\"Target\"=\"/kept\"\n\"Target\" \"/b\"\n",
         Read{1, true, 6, "/kept"}},
        {"comments and unknown lines", "; \"Target\"=\"/c\"\njunk\n\"Target\"=\"/a\"\n",
         Read{1, true, 3, "/a"}},
        {"a NUL ends its line", "\"Target\"=\"/a\"\0\"junk\n"s, Read{1, true, 3, "/a"}},
        {"CRLF line ends", "\"Target\"=\"/a\"\r\n", Read{1, true, 3, "/a"}},
        {"values after a key line without ']' belong to no key",
         "\"Target\"=\"/a\"\n[Software\\\\Zadorive\\\\Rerazoz\n\"Target\"=\"/b\"\n",
         Read{1, true, 3, "/a"}},
        {"continuation lines of a broken hex value are read as lines",
         "\"Blob\"=hex:zz,\\\n\"Target\"=\"/a\"\n", Read{1, true, 3, "/a"}},
    });
}

TEST(WineRegistryFormat, Escapes) {
    check({
        {"backslash and quote", "\"Target\"=\"\\\\\\\"\"\n", Read{1, true, 3, "\\\""}},
        {"C escapes", "\"Target\"=\"\\a\\b\\e\\f\\n\\r\\t\\v\"\n",
         Read{1, true, 9, "\a\b\x1b\f\n\r\t\v"}},
        {"non-ASCII as Wine writes it", "\"Target\"=\"\\xe9\\x20ac\\xd83d\\xde00\"\n",
         Read{1, true, 5, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}},
        {"at most four hex digits", "\"Target\"=\"\\x12345\"\n",
         Read{1, true, 3,
              "\xE1\x88\xB4"
              "5"}},
        {"\\x without a digit", "\"Target\"=\"\\xg\"\n", Read{1, true, 3, "xg"}},
        {"a lone surrogate becomes U+FFFD", "\"Target\"=\"\\xd800\"\n",
         Read{1, true, 2, "\xEF\xBF\xBD"}},
        {"octal, at most three digits", "\"Target\"=\"\\101\\1011\"\n", Read{1, true, 4, "AA1"}},
        {"\\0 is a NUL inside the data", "\"Target\"=\"/a\\0/b\"\n", Read{1, true, 6, "/a"}},
        {"any other character stands for itself", "\"Target\"=\"\\q\\[\"\n",
         Read{1, true, 3, "q["}},
        {"a raw byte above 127 is Latin-1", "\"Target\"=\"\xE9\"\n", Read{1, true, 2, "\xC3\xA9"}},
        {"escapes in the name", "\"Tar\\x0067et\"=\"/n\"\n", Read{1, true, 3, "/n"}},
    });
}

// The whole parse and the reading of the options alone (parse_arch) agree on every case.
TEST(WineRegistryFormat, HeaderAndArchitecture) {
    struct HeaderCase {
        const char* what;
        std::string text;
        std::optional<wine_registry::Arch> arch; // nothing: not read as a hive
        bool named = true;                       // by an #arch option
    };
    const std::string header = "WINE REGISTRY Version 2\n";
    const std::vector<HeaderCase> cases = {
        {"32-bit prefix", HIVE, wine_registry::Arch::win32},
        {"64-bit prefix", header + "#arch=win64\n", wine_registry::Arch::win64},
        {"no #arch is 32-bit", header + "[A] 1\n", wine_registry::Arch::win32, false},
        {"the same #arch twice", header + "#arch=win64\n#arch=win64\n", wine_registry::Arch::win64},
        {"#arch after a key is that key's option", header + "[A]\n#arch=win64\n",
         wine_registry::Arch::win32, false},
        {"#arch after a key line that can't be read", header + "[\\\\A]\n#arch=win64\n[B]\n",
         wine_registry::Arch::win64},
        {"an #arch that differs after a key", header + "#arch=win64\n[A]\n#arch=win32\n",
         wine_registry::Arch::win64},
        {"CR after the header", "WINE REGISTRY Version 2\r\n#arch=win64\r\n",
         wine_registry::Arch::win64},
        {"unknown architecture", header + "#arch=arm64\n", std::nullopt},
        {"two that differ", header + "#arch=win32\n#arch=win64\n", std::nullopt},
        {"other version", "WINE REGISTRY Version 1\n", std::nullopt},
        {"header not on the first line", "\n" + header, std::nullopt},
        {"byte-order mark", "\xEF\xBB\xBF" + header, std::nullopt},
        {"blank after the header", "WINE REGISTRY Version 2 \n", std::nullopt},
        {"a registry-editor file", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<wine_registry::Hive> hive = wine_registry::parse(c.text);
        ASSERT_EQ(hive.has_value(), c.arch.has_value());
        TextLines lines(c.text);
        const std::optional<wine_registry::ArchOption> option = wine_registry::parse_arch(lines);
        ASSERT_EQ(option.has_value(), c.arch.has_value());
        if (hive) {
            EXPECT_EQ(hive->arch, *c.arch);
            EXPECT_EQ(option->arch, *c.arch);
            EXPECT_EQ(option->named, c.named);
        }
    }
}

TEST(WineRegistryFormat, KeyLines) {
    const std::string text =
        HIVE + "[Software\\\\Zadorive\\\\Rerazoz] 1797616626\n#time=1dd8f\n\"a\"=\"1\"\n"
               "[software\\\\zadorive\\\\rerazoz]\n\"b\"=\"2\"\n"
               "[Software\\\\\\\\Twice\\\\\\\\Sep\\\\] 12\n\"c\"=\"3\"\n"
               "[Software\\\\Bra\\]cket] 5\n\"d\"=\"4\"\n"
               "[\\\\Software\\\\Lead]\n\"e\"=\"5\"\n"
               "[Software\\\\Linked] 7\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00\n"
               "[] 9\n\"root\"=\"6\"\n";
    const std::optional<wine_registry::Hive> hive = wine_registry::parse(text);
    ASSERT_TRUE(hive);
    const wine_registry::Key* key = wine_registry::find_key(*hive, "SOFTWARE\\Zadorive\\RERAZOZ");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->path, "Software\\Zadorive\\Rerazoz");
    EXPECT_EQ(key->values.size(), 2u) << "a key named again gets its values merged";
    EXPECT_FALSE(key->link);
    for (const char* path : {"Software", "Software\\Zadorive"}) {
        SCOPED_TRACE(path);
        const wine_registry::Key* above = wine_registry::find_key(*hive, path);
        ASSERT_NE(above, nullptr) << "every key above a key exists";
        EXPECT_TRUE(above->values.empty());
    }
    const wine_registry::Key* twice = wine_registry::find_key(*hive, "Software\\Twice\\Sep");
    ASSERT_NE(twice, nullptr) << "repeated and trailing separators are dropped";
    EXPECT_NE(wine_registry::find_value(*twice, "c"), nullptr);
    EXPECT_NE(wine_registry::find_key(*hive, "Software\\Bra]cket"), nullptr);
    EXPECT_EQ(wine_registry::find_key(*hive, "Software\\Lead"), nullptr)
        << "a path that starts with a separator names no key";
    const wine_registry::Key* linked = wine_registry::find_key(*hive, "Software\\Linked");
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->link);
    const wine_registry::Key* root = wine_registry::find_key(*hive, "");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(wine_registry::find_value(*root, "root"), nullptr);
    // The value after the unreadable key line went nowhere.
    for (const auto& [folded, each] : hive->keys) {
        EXPECT_EQ(wine_registry::find_value(each, "e"), nullptr) << each.path;
    }
}

// What Wine 8 wrote for values set with `wine reg add`, as it stands in system.reg.
TEST(WineRegistryFormat, ReadsWhatWineWrote) {
    const std::string text =
        HIVE + "\n[Software\\\\Zadorive\\\\Rerazoz] 1797616626\n"
               "#time=1dd8f1931e5dcac\n"
               "@=\"default\"\n"
               "\"Bin\"=hex:00,11,22,33,44,55,66,77,88,99,aa,bb,cc,dd,ee,ff,00,11,22,33,44,"
               "55,66,\\\n"
               "  77,88,99,aa,bb,cc,dd,ee,ff\n"
               "\"Exp\"=str(2):\"%SystemDrive%\\\\Games\"\n"
               "\"Multi\"=str(7):\"a\\0b\\0\"\n"
               "\"Na\\\"me\\\\x\"=\"v\"\n"
               "\"None\"=hex(0):7a,00,7a,00,00,00\n"
               "\"Num\"=dword:00000001\n"
               "\"Tab\"=\"a\\tb\"\n"
               "\"Target\"=\"C:\\\\Games\\\\Rerazoz \\\"q\\\" \\xe9\\x20ac\\xd83d\\xde00\"\n"
               "\n[System\\\\CurrentControlSet] 1797616327\n";
    const std::optional<wine_registry::Hive> hive = wine_registry::parse(text);
    ASSERT_TRUE(hive);
    const wine_registry::Key* key = wine_registry::find_key(*hive, "Software\\Zadorive\\Rerazoz");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), 9u);
    const Value* target = wine_registry::find_value(*key, "Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->text, "C:\\Games\\Rerazoz \"q\" \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(target->units, 26u);
    const Value* name = wine_registry::find_value(*key, "na\"me\\X");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "v");
    EXPECT_EQ(wine_registry::find_value(*key, "")->text, "default");
    EXPECT_EQ(wine_registry::find_value(*key, "Bin")->type, REG_BINARY_TYPE);
    EXPECT_EQ(wine_registry::find_value(*key, "Exp")->type, REG_EXPAND_SZ_TYPE);
    EXPECT_EQ(wine_registry::find_value(*key, "Tab")->text, "a\tb");

    // Read from the file a few bytes at a time, hex data that goes on over lines included, it
    // gives the same values.
    ScratchDir dir;
    write_file(dir / "system.reg", text);
    for (const std::size_t chunk : {1, 5}) {
        SCOPED_TRACE(chunk);
        const OwnedDescriptor fd = open_for_reading(dir / "system.reg");
        FileLines lines(fd.get(), text.size(), text.size(), chunk);
        const std::optional<wine_registry::Hive> streamed = wine_registry::parse(lines);
        ASSERT_TRUE(streamed);
        const wine_registry::Key* again =
            wine_registry::find_key(*streamed, "Software\\Zadorive\\Rerazoz");
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->values.size(), key->values.size());
        for (const auto& [folded, value] : key->values) {
            const Value* other = wine_registry::find_value(*again, value.name);
            ASSERT_NE(other, nullptr) << value.name;
            EXPECT_EQ(other->type, value.type) << value.name;
            EXPECT_EQ(other->units, value.units) << value.name;
            EXPECT_EQ(other->text, value.text) << value.name;
        }
    }
}

// Asked for one key, the parser keeps it and the keys on the way to it, and passes over the
// lines of every other key exactly as reading them would take them.
TEST(WineRegistryFormat, KeysAskedFor) {
    const std::vector<std::string> wanted = {"software\\zadorive\\rerazoz"};
    struct AskedCase {
        const char* what;
        std::string keys;
        std::optional<std::string> target; // nothing: the key is not there
    };
    const std::vector<AskedCase> cases = {
        {"the key and its value", KEY + "\"Target\"=\"/a\"\n", "/a"},
        {"made by a key below it",
         "[Software\\\\Zadorive\\\\Rerazoz\\\\Sub] 1\n\"Target\"=\"/s\"\n", ""},
        {"a line that hex data of another key goes on in is no key line",
         "[Software\\\\Other] 1\n\"Blob\"=hex:00,\\\n" + KEY.substr(1) + "\"Target\"=\"/a\"\n",
         std::nullopt},
        {"broken hex data of another key takes no line with it",
         "[Software\\\\Other] 1\n\"Blob\"=hex:zz,\\\n" + KEY.substr(1) + "\"Target\"=\"/a\"\n",
         "/a"},
    };
    for (const AskedCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(asked ? "asked for" : "every key");
            const std::optional<wine_registry::Hive> hive =
                wine_registry::parse(HIVE + c.keys, asked ? wanted : std::vector<std::string>{});
            ASSERT_TRUE(hive);
            const wine_registry::Key* key =
                wine_registry::find_key(*hive, "Software\\Zadorive\\Rerazoz");
            ASSERT_EQ(key != nullptr, c.target.has_value());
            if (key != nullptr) {
                const Value* target = wine_registry::find_value(*key, "Target");
                EXPECT_EQ(target == nullptr ? "" : target->text, *c.target);
                EXPECT_NE(wine_registry::find_key(*hive, "Software\\Zadorive"), nullptr);
            }
            const bool has_other = c.keys.find("Other") != std::string::npos;
            EXPECT_EQ(wine_registry::find_key(*hive, "Software\\Other") != nullptr,
                      has_other && !asked);
        }
    }
}

// A line longer than the reader keeps comes as its head: a key line without its ']' there
// ends the key before it, so no value lands in the wrong key, and every line after it is read
// as usual. Read here with a longest line of 64 bytes; the hive reader keeps 1 MiB.
TEST(WineRegistryFormat, LinesBeyondTheLongestKept) {
    struct LongCase {
        const char* what;
        std::string keys;
        std::string target; // the install key's "Target"
        std::uint32_t type; // its type
    };
    const std::string target = "\"Target\"=\"/a\"\n";
    const std::vector<LongCase> cases = {
        {"a key line cut before its ']' ends the key before it",
         KEY + target + "[Software\\\\Zadorive\\\\Rerazoz\\\\" + std::string(100, 'x') +
             "] 1\n\"Target\"=\"/b\"\n",
         "/a", REG_SZ_TYPE},
        {"a key line whose head holds its ']'",
         "\n[Software\\\\Zadorive\\\\Rerazoz] " + std::string(100, '1') + "\n" + target, "/a",
         REG_SZ_TYPE},
        {"another key's long value",
         "[Software\\\\Other] 1\n\"Long\"=\"" + std::string(200, 'y') + "\"\n" + KEY.substr(1) +
             target,
         "/a", REG_SZ_TYPE},
        {"a line of NUL bytes", std::string(200, '\0') + "\n" + KEY + target, "/a", REG_SZ_TYPE},
        {"the install key's value cut short is no string",
         KEY + "\"Target\"=\"/" + std::string(100, 'z') + "\"\n", "", REG_NONE_TYPE},
    };
    ScratchDir dir;
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = HIVE + c.keys;
        write_file(dir / "system.reg", text);
        for (const std::size_t chunk : {7, 64 * 1024}) {
            SCOPED_TRACE(chunk);
            const OwnedDescriptor fd = open_for_reading(dir / "system.reg");
            FileLines lines(fd.get(), text.size(), 64, chunk);
            const std::optional<wine_registry::Hive> hive =
                wine_registry::parse(lines, {"software\\zadorive\\rerazoz"});
            ASSERT_TRUE(hive);
            const wine_registry::Key* key =
                wine_registry::find_key(*hive, "Software\\Zadorive\\Rerazoz");
            ASSERT_NE(key, nullptr);
            const Value* value = wine_registry::find_value(*key, "Target");
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->type, c.type);
            EXPECT_EQ(value->text, c.target);
        }
    }
}

} // namespace
