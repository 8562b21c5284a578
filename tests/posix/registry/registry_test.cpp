// The install key read from a registry-editor file: what opens, what reads, what doesn't.
#include "platform.h"
#include "registry_editor_format.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform::posix;

// A store has to start with a header the parser knows: the same key lines without it, or with
// other text before it, open no key.
const std::string HEADER = "Windows Registry Editor Version 5.00\r\n\r\n";
// Ends its own line, so a case adds its value lines straight after it.
const std::string KEY = "[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n";

// UTF-16LE with its byte-order mark, as the registry editor writes its exports.
std::string utf16le(std::u16string_view text) {
    // The mark U+FEFF, low byte first. The reader knows UTF-16 by these two bytes, and one case
    // cuts them off with substr(2) to show that the text is then not read.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // Low byte first: U+00E9 goes out as E9 00. Units are not checked, so a lone surrogate
        // reaches the parser just as a case wrote it.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// What one reading gave. With opens true and reads false the key is there, but its value is
// missing, is no string or doesn't fit.
struct Outcome {
    bool opens;
    bool reads;
    std::string value;
};

// Opens the install key from a store holding `content` and reads `name` as the launcher
// does, with a 256-byte buffer.
Outcome read_from_store(const ScratchDir& dir, const std::string& content,
                        const char* name = "Target") {
    write_file(dir / "store.reg", content);
    // Both guards live until the return, so the key is opened, read and closed while the variables
    // hold these values.
    EnvGuard store("RERAZOZ_REGISTRY", dir / "store.reg");
    EnvGuard no_prefix("WINEPREFIX", dir / "no-prefix"); // Windows paths as they stand
    platform::InstallKey* key = platform::open_install_key();
    // The starting text shows whether a read took place: it stays only when the key didn't open,
    // because a failed read empties the string.
    Outcome outcome{key != nullptr, false, "left alone"};
    if (key != nullptr) {
        // The size of 256 includes the closing NUL, so 255 characters are the most that can be
        // usable.
        outcome.reads = platform::read_install_string(key, name, 256, outcome.value) ==
                        platform::InstallValue::usable;
    }
    // Reached with null as well when the key didn't open, which close_install_key() accepts.
    platform::close_install_key(key);
    return outcome;
}

// One row of a table. Where expected.opens is false the value is a filler, since nothing was read
// into it.
struct StoreCase {
    const char* what;
    std::string content;
    Outcome expected;
};

TEST(InstallKeyStore, ReadsTheTargetAsTheRegistryWould) {
    // With the NUL, 255 characters fill the 256-byte buffer exactly and 256 are one too many.
    const std::string fits(255, 'r');
    const std::string too_long(256, 'r');
    // {false, false} means that no key opened, and {true, false} that the key opened without a
    // usable string. An empty string is usable, so reads can be true beside an empty value. Lines
    // take effect in file order: a later value replaces an earlier one, and a deletion removes
    // what stands before it. A malformed line changes nothing, and reading goes on with the next.
    // In the lone-surrogate row the unit D800 comes out as EF BF BD, which is U+FFFD in UTF-8, and
    // the odd byte 0x41 at the end is dropped.
    const std::vector<StoreCase> cases = {
        {"found", HEADER + KEY + "\"Target\"=\"/opt/rerazoz\"\r\n", {true, true, "/opt/rerazoz"}},
        {"version 4 header, LF lines",
         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\n\"Target\"=\"/srv/g\"\n",
         {true, true, "/srv/g"}},
        {"key missing",
         HEADER + "[HKEY_LOCAL_MACHINE\\Software\\Zadorive]\r\n\"Target\"=\"/x\"\r\n",
         {false, false, ""}},
        {"sub-key is not the key",
         HEADER +
             "[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz\\Extra]\r\n\"Target\"=\"/x\"\r\n",
         {false, false, ""}},
        {"value missing", HEADER + KEY + "\"Other\"=\"/x\"\r\n", {true, false, ""}},
        {"dword", HEADER + KEY + "\"Target\"=dword:00000001\r\n", {true, false, ""}},
        {"hex", HEADER + KEY + "\"Target\"=hex:2f,6f,70,74,00\r\n", {true, false, ""}},
        {"hex(7) multi-string",
         HEADER + KEY + "\"Target\"=hex(7):2f,00,00,00,00,00\r\n",
         {true, false, ""}},
        {"255 characters fit",
         HEADER + KEY + "\"Target\"=\"" + fits + "\"\r\n",
         {true, true, fits}},
        {"256 characters don't",
         HEADER + KEY + "\"Target\"=\"" + too_long + "\"\r\n",
         {true, false, ""}},
        {"empty string is a root", HEADER + KEY + "\"Target\"=\"\"\r\n", {true, true, ""}},
        {"escapes",
         HEADER + KEY + "\"Target\"=\"C:\\\\Games\\\\\\\"R\\\" \\x\"\r\n",
         {true, true, "C:\\Games\\\"R\" \\x"}},
        {"key path and value name ignore case",
         HEADER + "[hkey_local_machine\\SOFTWARE\\zadorive\\rerazoz]\r\n\"TARGET\"=\"/up\"\r\n",
         {true, true, "/up"}},
        {"blanks around '=' and at the ends",
         HEADER + "  " + KEY + "\t\"Target\" = \"/b\"  \r\n",
         {true, true, "/b"}},
        {"later line wins",
         HEADER + KEY + "\"Target\"=\"/a\"\r\n" + KEY + "\"Target\"=\"/b\"\r\n",
         {true, true, "/b"}},
        {"value deleted",
         HEADER + KEY + "\"Target\"=\"/a\"\r\n\"Target\"=-\r\n",
         {true, false, ""}},
        {"key deleted with its parent",
         HEADER + KEY + "\"Target\"=\"/a\"\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zadorive]\r\n",
         {false, false, ""}},
        {"deleting a sibling with a common prefix leaves the key",
         HEADER + KEY + "\"Target\"=\"/a\"\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Reraz]\r\n",
         {true, true, "/a"}},
        {"malformed lines are ignored",
         HEADER + KEY +
             "junk\r\n\"Target\"=\"/open\r\n\"Target\"=\"/a\" trailing\r\n"
             "\"Target\"=\r\n\"Target\"=hex(:00\r\n; \"Target\"=\"/comment\"\r\n"
             "\"Target\"=\"/good\"\r\n",
         {true, true, "/good"}},
        {"values after a broken key line belong to no key",
         HEADER + KEY + "[HKEY_LOCAL_MACHINE\\Other\r\n\"Target\"=\"/stray\"\r\n",
         {true, false, ""}},
        {"hex continuation lines are not values",
         HEADER + KEY + "\"Blob\"=hex:00,01,\\\r\n  02,03,\\\r\n  04\r\n\"Target\"=\"/after\"\r\n",
         {true, true, "/after"}},
        {"a continuation line is data whatever it holds",
         HEADER + KEY +
             "\"Target\"=\"/first\"\r\n\"Blob\"=hex:00,\\\r\n\"Target\"=\"/not-a-line\"\r\n",
         {true, true, "/first"}},
        {"a NUL in a line makes it malformed",
         HEADER + KEY + std::string("\"Target\"=\"/a\0b\"\r\n", 17),
         {true, false, ""}},
        {"no header", KEY + "\"Target\"=\"/opt/rerazoz\"\r\n", {false, false, ""}},
        {"header after other text",
         "x\r\n" + HEADER + KEY + "\"Target\"=\"/a\"\r\n",
         {false, false, ""}},
        {"empty file", "", {false, false, ""}},
        {"UTF-8 mark",
         "\xEF\xBB\xBF" + HEADER + KEY + "\"Target\"=\"/\xC3\xA9\"\r\n",
         {true, true, "/\xC3\xA9"}},
        {"UTF-16LE",
         utf16le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                 u"[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"
                 u"\"Target\"=\"/opt/Jeux/\u00e9\U0001F600\"\r\n"),
         {true, true, "/opt/Jeux/\xC3\xA9\xF0\x9F\x98\x80"}},
        {"UTF-16LE lone surrogate and odd last byte",
         utf16le(u"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"
                 u"\"Target\"=\"/\xD800x\"\r\n") +
             "\x41",
         {true, true, "/\xEF\xBF\xBDx"}},
        {"UTF-16 without its mark is not read",
         utf16le(u"REGEDIT4\r\n").substr(2),
         {false, false, ""}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row, so no store is left over from the row before.
        ScratchDir dir;
        const Outcome got = read_from_store(dir, c.content);
        EXPECT_EQ(got.opens, c.expected.opens);
        EXPECT_EQ(got.reads, c.expected.reads);
        // Without a key the string still holds the helper's starting text, which the row's value
        // doesn't describe.
        if (got.opens) {
            EXPECT_EQ(got.value, c.expected.value);
        }
    }
}

// The stored bytes of UTF-16 text as the editor writes hex data: "2f,00,61,00".
std::string hex_utf16(std::u16string_view text) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (const char16_t unit : text) {
        // Low byte first, as in UTF-16LE: '/' is 002F and gives 2f,00. The cast keeps both
        // elements unsigned; without it the shift would give an int, and a braced list of two
        // types doesn't compile here.
        for (const unsigned byte : {unit & 0xFFu, static_cast<unsigned>(unit) >> 8}) {
            // The comma goes before each byte but the first, so the text ends without one. The
            // upper four bits pick the first digit and the lower four the second: 0x61 gives 6 and
            // 1.
            hex += (hex.empty() ? "" : ",") + std::string{DIGITS[byte >> 4], DIGITS[byte & 15]};
        }
    }
    return hex;
}

// The one rule of the Windows build for every way a file can hold a string: REG_SZ or
// REG_EXPAND_SZ, its own NUL, at most 255 characters counted in UTF-16 units (the ANSI
// bytes the Windows build gets in a single-byte code page), the data after an inner NUL
// counted too.
TEST(InstallKeyStore, StringFormsReadAsTheWindowsBuildReadsThem) {
    using namespace std::literals;
    // Two bytes in UTF-8 but one UTF-16 unit. 255 of these are 510 bytes and must still fit, which
    // a count of bytes would refuse.
    const std::string e_acute = "\xC3\xA9";
    const std::string smile = "\xF0\x9F\x98\x80"; // two UTF-16 units
    auto times = [](const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += text;
        }
        return out;
    };
    // Under this header hex(1) and hex(2) hold 8-bit text, not UTF-16: here 2f,61,00 is "/a" with
    // its NUL, where the version 5 header needs 2f,00,61,00,00,00.
    const std::string V4 = "REGEDIT4\r\n" + KEY;
    // The sv suffix takes a literal at its full length, so a \0 written in it becomes the stored
    // NUL, and a literal without one gives data without a NUL. In the inner-NUL row that doesn't
    // fit, "/A", a NUL and 253 x make 256 units before the last NUL, one too many although the
    // root would be only "/A". Of the odd bytes, 41,00,00 is the unit A and half a unit, so no
    // NUL; 41,00,00,00,00 is A, a NUL and half a unit, so it reads.
    const std::vector<StoreCase> cases = {
        {"hex(1) with its NUL",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(u"/a b\0"sv) + "\r\n",
         {true, true, "/a b"}},
        {"hex(2) is not expanded",
         HEADER + KEY + "\"Target\"=hex(2):" + hex_utf16(u"%SystemDrive%\\G\0"sv) + "\r\n",
         {true, true, "%SystemDrive%\\G"}},
        {"hex(1) without its NUL",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(u"/a"sv) + "\r\n",
         {true, false, ""}},
        {"hex(2) without its NUL",
         HEADER + KEY + "\"Target\"=hex(2):" + hex_utf16(u"/a"sv) + "\r\n",
         {true, false, ""}},
        {"hex(1) of no bytes", HEADER + KEY + "\"Target\"=hex(1):\r\n", {true, false, ""}},
        {"hex(1) of a NUL alone", HEADER + KEY + "\"Target\"=hex(1):00,00\r\n", {true, true, ""}},
        {"hex(1) over three lines, blanks and a last comma",
         HEADER + KEY + "\"Target\"=hex(1):2f,00,\\\r\n   61, 00 ,\\\r\n\t00,00,\r\n",
         {true, true, "/a"}},
        {"hex(1) tag and digits in upper case, type with a leading zero",
         HEADER + KEY + "\"Target\"=HEX(01):2F,00,00,00\r\n",
         {true, true, "/"}},
        {"hex(1) non-ASCII UTF-16 comes out as UTF-8",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(u"/\u00e9\U0001F600\0"sv) + "\r\n",
         {true, true, "/" + e_acute + smile}},
        {"hex(1) odd last byte is left out, so no NUL",
         HEADER + KEY + "\"Target\"=hex(1):41,00,00\r\n",
         {true, false, ""}},
        {"hex(1) odd last byte after the NUL",
         HEADER + KEY + "\"Target\"=hex(1):41,00,00,00,00\r\n",
         {true, true, "A"}},
        {"hex(1) inner NUL ends the root",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(u"/A\0/B\0"sv) + "\r\n",
         {true, true, "/A"}},
        {"hex(1) data after an inner NUL counts against the buffer",
         HEADER + KEY + "\"Target\"=hex(1):" +
             hex_utf16(u"/A\0"s + std::u16string(253, u'x') + u'\0') + "\r\n",
         {true, false, ""}},
        {"hex(1) 255 units and the NUL fit",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(std::u16string(255, u'r') + u'\0') +
             "\r\n",
         {true, true, std::string(255, 'r')}},
        {"hex(1) 256 units don't",
         HEADER + KEY + "\"Target\"=hex(1):" + hex_utf16(std::u16string(256, u'r') + u'\0') +
             "\r\n",
         {true, false, ""}},
        {"REGEDIT4 hex(1) is 8-bit text",
         V4 + "\"Target\"=hex(1):2f,61,00\r\n",
         {true, true, "/a"}},
        {"REGEDIT4 hex(1) UTF-8 bytes",
         V4 + "\"Target\"=hex(1):2f,c3,a9,00\r\n",
         {true, true, "/" + e_acute}},
        {"REGEDIT4 hex(2) without its NUL", V4 + "\"Target\"=hex(2):2f,61\r\n", {true, false, ""}},
        {"malformed hex bytes leave the value before them",
         HEADER + KEY +
             "\"Target\"=\"/kept\"\r\n\"Target\"=hex(1):2f,zz\r\n"
             "\"Target\"=hex(1):100,00\r\n\"Target\"=hex(1)2f,00\r\n\"Target\"=dword:xyz\r\n"
             "\"Target\"=hex(1):2f,00,00,00\\",
         {true, true, "/kept"}},
        {"255 two-byte UTF-8 characters are 255 units: they fit",
         HEADER + KEY + "\"Target\"=\"" + times(e_acute, 255) + "\"\r\n",
         {true, true, times(e_acute, 255)}},
        {"256 of them don't",
         HEADER + KEY + "\"Target\"=\"" + times(e_acute, 256) + "\"\r\n",
         {true, false, ""}},
        {"a character above U+FFFF counts two: 253 + 2 fit",
         HEADER + KEY + "\"Target\"=\"" + std::string(253, 'r') + smile + "\"\r\n",
         {true, true, std::string(253, 'r') + smile}},
        {"254 + 2 don't",
         HEADER + KEY + "\"Target\"=\"" + std::string(254, 'r') + smile + "\"\r\n",
         {true, false, ""}},
        {"bytes that are no UTF-8 stay as they are, one unit each",
         V4 + "\"Target\"=\"/" + std::string(254, '\xE9') + "\"\r\n",
         {true, true, "/" + std::string(254, '\xE9')}},
        {"256 such bytes don't fit",
         V4 + "\"Target\"=\"/" + std::string(255, '\xE9') + "\"\r\n",
         {true, false, ""}},
        {"UTF-16 file: 255 non-ASCII characters fit",
         utf16le(u"Windows Registry Editor Version 5.00\r\n"
                 u"[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n\"Target\"=\"" +
                 std::u16string(255, u'\u00e9') + u"\"\r\n"),
         {true, true, times(e_acute, 255)}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const Outcome got = read_from_store(dir, c.content);
        EXPECT_EQ(got.opens, c.expected.opens);
        EXPECT_EQ(got.reads, c.expected.reads);
        // An unusable value must come back as an empty string, which the rows with {true, false}
        // check here.
        if (got.opens) {
            EXPECT_EQ(got.value, c.expected.value);
        }
    }
}

// A file exported from 64-bit Windows holds the key where the 32-bit launcher reads it
// there, under WOW6432Node; that key wins over the plain one, whatever each holds.
TEST(InstallKeyStore, TheKeyOfThe32BitViewWins) {
    const std::string WOW = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zadorive\\Rerazoz]\r\n";
    // The choice falls between keys, not values. Once this program's WOW6432Node key exists, a
    // missing Target or a number in it is the final answer, and "/plain" is not tried. Which of
    // the two comes first in the file doesn't matter. A key deleted through its parent no longer
    // counts, so the plain one answers again.
    const std::vector<StoreCase> cases = {
        {"WOW6432Node key alone",
         HEADER + WOW + "\"Target\"=\"C:\\\\Games\"\r\n",
         {true, true, "C:\\Games"}},
        {"both keys",
         HEADER + KEY + "\"Target\"=\"/plain\"\r\n" + WOW + "\"Target\"=\"/wow\"\r\n",
         {true, true, "/wow"}},
        {"both keys, the other order",
         HEADER + WOW + "\"Target\"=\"/wow\"\r\n" + KEY + "\"Target\"=\"/plain\"\r\n",
         {true, true, "/wow"}},
        {"the WOW6432Node key wins as a key, even without the value",
         HEADER + WOW + "\"Version\"=\"0.9\"\r\n" + KEY + "\"Target\"=\"/plain\"\r\n",
         {true, false, ""}},
        {"and with a value that is no string",
         HEADER + WOW + "\"Target\"=dword:00000001\r\n" + KEY + "\"Target\"=\"/plain\"\r\n",
         {true, false, ""}},
        {"any case",
         HEADER + "[hkey_local_machine\\software\\wow6432node\\zadorive\\rerazoz]\r\n"
                  "\"Target\"=\"/wow\"\r\n",
         {true, true, "/wow"}},
        {"another program's WOW6432Node key leaves the plain one",
         HEADER + KEY + "\"Target\"=\"/plain\"\r\n" +
             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zadorive\\Other]\r\n\"Target\"=\"/"
             "x\"\r\n",
         {true, true, "/plain"}},
        {"a deleted WOW6432Node key leaves the plain one",
         HEADER + KEY + "\"Target\"=\"/plain\"\r\n" + WOW + "\"Target\"=\"/wow\"\r\n" +
             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zadorive]\r\n",
         {true, true, "/plain"}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const Outcome got = read_from_store(dir, c.content);
        EXPECT_EQ(got.opens, c.expected.opens);
        EXPECT_EQ(got.reads, c.expected.reads);
        // Stricter than the tables above: where no key opens, the string must still be the
        // helper's starting text.
        EXPECT_EQ(got.value, got.opens ? c.expected.value : "left alone");
    }
}

TEST(InstallKeyStore, DefaultValueAndBufferSizes) {
    ScratchDir dir;
    // The line with @ sets the key's default value, the one without a name; a null name asks for
    // it below.
    write_file(dir / "store.reg", HEADER + KEY + "@=\"/default\"\r\n\"Target\"=\"abc\"\r\n");
    EnvGuard store("RERAZOZ_REGISTRY", dir / "store.reg");
    platform::InstallKey* key = platform::open_install_key();
    // Ends the test here, since a read with a null key answers unusable and would hide the real
    // cause in the checks below.
    ASSERT_NE(key, nullptr);
    // Old text in the variable, so that a read which leaves it untouched is noticed.
    std::string value = "stale";
    EXPECT_EQ(platform::read_install_string(key, nullptr, 256, value),
              platform::InstallValue::usable);
    EXPECT_EQ(value, "/default");
    struct SizeCase {
        std::size_t size;
        bool reads;
    };
    // The size counts the NUL: "abc" takes 4 bytes, so 4 is just enough, 3 is one short and 0 has
    // room for nothing.
    for (const SizeCase c : {SizeCase{4, true}, SizeCase{3, false}, SizeCase{0, false}}) {
        SCOPED_TRACE(c.size);
        // Set again for each size, because a refused read has to empty the string and not leave
        // the value of the size before.
        value = "stale";
        EXPECT_EQ(platform::read_install_string(key, "Target", c.size, value),
                  c.reads ? platform::InstallValue::usable : platform::InstallValue::unusable);
        EXPECT_EQ(value, c.reads ? "abc" : "");
    }
    platform::close_install_key(key);
    value = "stale";
    // A null key is allowed: the read answers unusable and empties the string like any other
    // failure, and closing null is accepted.
    EXPECT_EQ(platform::read_install_string(nullptr, "Target", 256, value),
              platform::InstallValue::unusable);
    EXPECT_EQ(value, "");
    platform::close_install_key(nullptr);
}

// Where the store is looked for: the variable first, then the player's own file.
class StoreLocation : public ::testing::Test {
  protected:
    // The target is written as it stands, so a caller whose path holds backslashes has to double
    // them first.
    void put(const std::string& path, const std::string& target) {
        write_file(path, HEADER + KEY + "\"Target\"=\"" + target + "\"\r\n");
    }
    // The root read, or "(none)" when the key doesn't open.
    static std::string root() {
        // Opens and closes the key on each call, so a test can change files or variables between
        // two calls and see the new answer.
        platform::InstallKey* key = platform::open_install_key();
        std::string value = "(none)";
        if (key != nullptr) {
            // The result is not looked at, because a failed read leaves "". An empty root thus
            // means a key that opened without a usable Target, or one whose Target is empty.
            platform::read_install_string(key, "Target", 256, value);
        }
        platform::close_install_key(key);
        return value;
    }
    // Declared before the guards because HOME's value is made from it, and members are built in
    // the order of their declaration.
    ScratchDir dir;
    // nullopt leaves the variable unset. That differs from an empty string, which counts as naming
    // a store and ends the search.
    EnvGuard no_store{"RERAZOZ_REGISTRY", std::nullopt};
    // Points into the scratch directory, so that neither the tester's own ~/.config nor ~/.wine
    // can answer.
    EnvGuard home{"HOME", dir / "home"};
    EnvGuard config{"XDG_CONFIG_HOME", std::nullopt};
    EnvGuard no_prefix{"WINEPREFIX", std::nullopt};
};

TEST_F(StoreLocation, PlayerFileUnderConfigHome) {
    // XDG_CONFIG_HOME is unset here, so the file is looked for under .config in HOME.
    put(dir / "home/.config/rerazoz/rerazoz.reg", "/from-home");
    EXPECT_EQ(root(), "/from-home");
    put(dir / "xdg/rerazoz/rerazoz.reg", "/from-xdg");
    {
        // Both files exist now; the different targets show that a set XDG_CONFIG_HOME goes before
        // HOME.
        EnvGuard xdg("XDG_CONFIG_HOME", dir / "xdg");
        EXPECT_EQ(root(), "/from-xdg");
    }
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    EnvGuard relative("XDG_CONFIG_HOME", "xdg");
    EXPECT_EQ(root(), "/from-home");
}

TEST_F(StoreLocation, NamedStoreWinsEvenWhenUnusable) {
    // A good file that would answer if the search went on. Each "(none)" below therefore shows
    // that the variable, once set, is the only place asked.
    put(dir / "home/.config/rerazoz/rerazoz.reg", "/from-home");
    put(dir / "named.reg", "/named");
    // A FIFO that nobody writes to would block a plain open, and /dev/zero in the table never
    // ends. Both have to give no key, and without hanging the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    struct NamedCase {
        std::string path;
        std::string root;
    };
    const std::vector<NamedCase> cases = {
        {dir / "named.reg", "/named"},
        {dir / "missing.reg", "(none)"},
        {dir.path(), "(none)"},
        {dir / "fifo", "(none)"},
        {"", "(none)"},
        {"/dev/zero", "(none)"},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.path);
        EnvGuard named("RERAZOZ_REGISTRY", c.path);
        EXPECT_EQ(root(), c.root);
    }
}

TEST_F(StoreLocation, FirstFileFoundIsTheOnlyOneRead) {
    // A player file without the key hides every other store.
    write_file(dir / "home/.config/rerazoz/rerazoz.reg", HEADER + "[HKEY_CURRENT_USER\\X]\r\n");
    EXPECT_EQ(root(), "(none)");
}

TEST_F(StoreLocation, UnreadableFileIsNoKey) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions don't bind root";
    }
    put(dir / "home/.config/rerazoz/rerazoz.reg", "/from-home");
    ::chmod((dir / "home/.config/rerazoz/rerazoz.reg").c_str(), 0);
    EXPECT_EQ(root(), "(none)");
}

TEST(RegistryFileParser, KeepsKeysApartAndPathsAsWritten) {
    // Software\A stands here twice in different case, and its two values have to end up in one
    // key. A\B is deleted by the line with the minus sign, and the value after that line belongs
    // to no key, so it is lost.
    const std::string text = HEADER +
                             "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"v\"=\"1\"\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\A\\B]\r\n\"v\"=\"2\"\r\n"
                             "[hkey_local_machine\\software\\a]\r\n\"W\"=dword:00000002\r\n"
                             "[-HKEY_LOCAL_MACHINE\\Software\\A\\B]\r\n\"v\"=\"lost\"\r\n";
    const std::optional<registry_editor::File> file = registry_editor::parse(text);
    ASSERT_TRUE(file);
    // One key is left: the two spellings of A are merged and A\B is gone.
    ASSERT_EQ(file->keys.size(), 1u);
    const registry_editor::Key* a =
        registry_editor::find_key(*file, "HKEY_LOCAL_MACHINE\\SOFTWARE\\A");
    ASSERT_NE(a, nullptr);
    // The path keeps the spelling that came first in the file, although the lookup above used
    // another case.
    EXPECT_EQ(a->path, "HKEY_LOCAL_MACHINE\\Software\\A");
    const Value* v = registry_editor::find_value(*a, "V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, REG_SZ_TYPE);
    // A quoted string counts as having its NUL, while hex(1) data must bring the NUL among its own
    // bytes.
    EXPECT_TRUE(v->terminated);
    EXPECT_EQ(v->text, "1");
    const Value* w = registry_editor::find_value(*a, "w");
    ASSERT_NE(w, nullptr);
    // The lookup asked for "w"; the name comes back as the file writes it.
    EXPECT_EQ(w->name, "W");
    EXPECT_EQ(w->type, REG_DWORD_TYPE);
}

TEST(RegistryFileParser, HostileInputIsReadWithoutFault) {
    struct HostileCase {
        const char* what;
        std::string bytes;
        bool parses;
        std::size_t keys;
    };
    // Without a known header there is no File at all. With one the text parses however broken its
    // lines are, and the count shows which keys remain.
    const std::vector<HostileCase> cases = {
        {"lone mark", "\xFF\xFE", false, 0},
        {"odd UTF-16 byte", "\xFF\xFE\x52", false, 0},
        {"only NULs", std::string(64, '\0'), false, 0},
        {"brackets and quotes",
         HEADER + "[\r\n]\r\n[]\r\n[-]\r\n\"\r\n@\r\n@=\r\n\"\\\r\n=\"\r\n[\\]\r\n\"a\"=\"b", true,
         1},
        {"continuation to the end", HEADER + KEY + "\"b\"=hex:00,\\", true, 1},
        {"many keys",
         HEADER +
             [] {
                 std::string keys;
                 // Each round adds a key below K and then deletes K with all that is under it, so
                 // 20000 rounds end with no key.
                 for (int i = 0; i < 20000; ++i) {
                     keys += "[K\\" + std::to_string(i) + "]\n\"v\"=\"x\"\n[-K]\n";
                 }
                 return keys;
             }(),
         true, 0},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<registry_editor::File> file = registry_editor::parse(c.bytes);
        // Ends the whole test at a mismatch, as the count below makes sense only when the parse
        // went as the row says.
        ASSERT_EQ(file.has_value(), c.parses);
        if (file) {
            EXPECT_EQ(file->keys.size(), c.keys);
        }
    }
}

// A Wine prefix at `path` as wineboot makes one: its machine hive (`keys` after the header
// and #arch line) and the drive links c: and z:.
void make_prefix(const std::string& path, const std::string& arch, const std::string& keys) {
    // The paths in this hive are relative to the machine root, so the keys that follow begin at
    // Software and not at HKEY_LOCAL_MACHINE. The #arch line decides which view the launcher gets:
    // with win64 it reads the Wow6432Node key, with win32 the plain one.
    write_file(path + "/system.reg", "WINE REGISTRY Version 2\n;; All keys relative to "
                                     "REGISTRY\\\\Machine\n\n#arch=" +
                                         arch + "\n" + keys);
    std::filesystem::create_directories(path + "/drive_c/Games/Rerazoz");
    std::filesystem::create_directories(path + "/dosdevices");
    // The link is relative to dosdevices, so it leads to this prefix's own drive_c wherever the
    // prefix lies. A failed ASSERT leaves only this helper: the calling test goes on, with the
    // failure recorded.
    ASSERT_EQ(::symlink("../drive_c", (path + "/dosdevices/c:").c_str()), 0);
    // Drive Z: is the root of the file system, so Z:\opt\rerazoz comes out as /opt/rerazoz.
    ASSERT_EQ(::symlink("/", (path + "/dosdevices/z:").c_str()), 0);
}

// Four backslashes in the source are two in the file, which the hive's format reads as one. The
// text ends after a full line, so a case adds its values directly. The number and the #time line
// aren't needed to find the key: a case of WinePrefixViews reads one without them.
const std::string WINE_KEY =
    "\n[Software\\\\Zadorive\\\\Rerazoz] 1797616626\n#time=1dd8f1931e5dcac\n";
const std::string WINE_WOW_KEY = "\n[Software\\\\Wow6432Node\\\\Zadorive\\\\Rerazoz] 1797616715\n";

// Without a registry-editor file the key comes from the Wine prefix: $WINEPREFIX, else
// ~/.wine, its paths mapped to Linux through the prefix's drives.
TEST_F(StoreLocation, WinePrefixWhenNoRegistryFileIsFound) {
    const std::string named = dir / "named";
    const std::string home_prefix = dir / "home/.wine";
    // The two prefixes hold different targets, so the root that comes back tells which of them was
    // read.
    make_prefix(named, "win32", WINE_KEY + "\"Target\"=\"C:\\\\Games\\\\Rerazoz\"\n");
    make_prefix(home_prefix, "win32", WINE_KEY + "\"Target\"=\"Z:\\\\opt\\\\rerazoz\"\n");
    EXPECT_EQ(root(), "/opt/rerazoz") << "~/.wine without WINEPREFIX";
    {
        EnvGuard prefix("WINEPREFIX", named);
        // C:\Games\Rerazoz goes through the link c: to drive_c, and the answer names drive_c
        // itself, not dosdevices/c:.
        EXPECT_EQ(root(), named + "/drive_c/Games/Rerazoz") << "WINEPREFIX comes first";
        put(dir / "home/.config/rerazoz/rerazoz.reg", "/from-file");
        EXPECT_EQ(root(), "/from-file") << "a registry-editor file hides every prefix";
        // With this file gone, the prefix is the only other store, so the "(none)" below comes
        // from the named file ruling it out. The table further down needs the file gone too, or it
        // would answer for each row.
        std::filesystem::remove(dir / "home/.config/rerazoz/rerazoz.reg");
        EnvGuard named_file("RERAZOZ_REGISTRY", dir / "missing.reg");
        EXPECT_EQ(root(), "(none)") << "a file named by RERAZOZ_REGISTRY rules out the prefix";
    }
    struct PrefixCase {
        std::string prefix; // for WINEPREFIX
        std::string root;
    };
    // ~/.wine holds a readable key throughout, so each "(none)" shows that a WINEPREFIX which is
    // empty, relative or wrong is not replaced by it. The last row names that same prefix with a
    // slash at its end.
    const std::vector<PrefixCase> cases = {
        {dir / "no-such-prefix", "(none)"},
        {dir / "home", "(none)"}, // a directory without system.reg
        {"relative/prefix", "(none)"},
        {"", "(none)"},
        {dir / "home/.wine/", "/opt/rerazoz"},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.prefix);
        EnvGuard prefix("WINEPREFIX", c.prefix);
        EXPECT_EQ(root(), c.root) << "WINEPREFIX set names the only prefix read";
    }
}

// The launcher is a 32-bit program: in a 64-bit prefix it reads the key of the 32-bit view.
TEST_F(StoreLocation, WinePrefixViews) {
    const std::string plain = WINE_KEY + "\"Target\"=\"Z:\\\\plain\"\n";
    const std::string wow = WINE_WOW_KEY + "\"Target\"=\"Z:\\\\wow\"\n";
    struct ViewCase {
        const char* what;
        std::string arch;
        std::string keys;
        std::string root;
    };
    // A win32 prefix has one view, so a Wow6432Node key in it is passed over. In a win64 prefix
    // only the Wow6432Node key counts, and a plain key is not taken in its place. A
    // registry-editor file differs there: its plain key is used when it has no WOW6432Node one.
    const std::vector<ViewCase> cases = {
        {"32-bit prefix", "win32", plain, "/plain"},
        {"32-bit prefix: its Wow6432Node key is no view", "win32", wow, "(none)"},
        {"32-bit prefix, both keys", "win32", wow + plain, "/plain"},
        {"64-bit prefix: the 32-bit view", "win64", wow, "/wow"},
        {"64-bit prefix: the 64-bit key is not seen", "win64", plain, "(none)"},
        {"64-bit prefix, both keys", "win64", plain + wow, "/wow"},
        {"64-bit prefix, view in another case", "win64",
         "[SOFTWARE\\\\WOW6432NODE\\\\ZADORIVE\\\\RERAZOZ]\n\"TARGET\"=\"Z:\\\\w\"\n", "/w"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A place of its own for each row, because make_prefix() can't make its links where they
        // already exist.
        ScratchDir place;
        make_prefix(place / "p", c.arch, c.keys);
        EnvGuard prefix("WINEPREFIX", place / "p");
        EXPECT_EQ(root(), c.root);
    }
}

// The value rules of the Windows build hold for the value as stored in the prefix; the drive
// it names must be one the prefix has.
TEST_F(StoreLocation, WinePrefixValuesAndDrives) {
    const std::string fits = "C:\\\\" + std::string(252, 'g');     // 255 characters as stored
    const std::string too_long = "C:\\\\" + std::string(253, 'g'); // 256
    struct ValueCase {
        const char* what;
        std::string keys;
        std::string root; // with {P} for the prefix
    };
    // An empty root is a key that opened without a usable path, and "(none)" a key that didn't
    // open. The length is checked on the value as stored, before the prefix's path is put in
    // front. The bytes 43,00,3a,00,00,00 are "C:" and its NUL: as hex(1) they are a string and
    // give drive_c itself, as plain hex they are binary and give nothing. A path without a drive
    // letter gives nothing here, a Linux path included.
    const std::vector<ValueCase> cases = {
        {"string on C:", WINE_KEY + "\"Target\"=\"C:\\\\Games\\\\Rerazoz\"\n",
         "{P}/drive_c/Games/Rerazoz"},
        {"expandable string, not expanded", WINE_KEY + "\"Target\"=str(2):\"C:\\\\%X%\"\n",
         "{P}/drive_c/%X%"},
        {"hex(1) with its NUL", WINE_KEY + "\"Target\"=hex(1):43,00,3a,00,00,00\n", "{P}/drive_c"},
        {"hex(1) without its NUL", WINE_KEY + "\"Target\"=hex(1):43,00,3a,00\n", ""},
        {"multi-string", WINE_KEY + "\"Target\"=str(7):\"C:\\\\G\\0\"\n", ""},
        {"number", WINE_KEY + "\"Target\"=dword:00000001\n", ""},
        {"binary", WINE_KEY + "\"Target\"=hex:43,00,3a,00,00,00\n", ""},
        {"malformed data", WINE_KEY + "\"Target\"=\"C:\\\\G\n", ""},
        {"no value", WINE_KEY + "\"Version\"=\"0.9\"\n", ""},
        {"255 characters as stored fit, though longer on Linux",
         WINE_KEY + "\"Target\"=\"" + fits + "\"\n", "{P}/drive_c/" + std::string(252, 'g')},
        {"256 don't", WINE_KEY + "\"Target\"=\"" + too_long + "\"\n", ""},
        {"255 non-ASCII units fit",
         WINE_KEY + "\"Target\"=\"C:\\\\" +
             [] {
                 std::string units;
                 for (int i = 0; i < 252; ++i) {
                     units += "\\xe9";
                 }
                 return units;
             }() +
             "\"\n",
         "{P}/drive_c/" +
             [] {
                 std::string text;
                 for (int i = 0; i < 252; ++i) {
                     // The same character in UTF-8, two bytes each: 252 of them are 504 bytes. A
                     // limit on the bytes that come out would refuse a value that the limit on
                     // stored units allows.
                     text += "\xC3\xA9";
                 }
                 return text;
             }()},
        {"drive Z:", WINE_KEY + "\"Target\"=\"z:\\\\srv\\\\game\"\n", "/srv/game"},
        {"\"..\" stops at the drive's root",
         WINE_KEY + "\"Target\"=\"C:\\\\..\\\\..\\\\..\\\\..\\\\..\\\\tmp\\\\x\"\n",
         "{P}/drive_c/tmp/x"},
        {"a drive the prefix has not", WINE_KEY + "\"Target\"=\"D:\\\\Rerazoz\"\n", ""},
        {"no drive", WINE_KEY + "\"Target\"=\"\\\\Games\"\n", ""},
        {"a UNC path", WINE_KEY + "\"Target\"=\"\\\\\\\\srv\\\\share\"\n", ""},
        {"a Linux path is no Windows path", WINE_KEY + "\"Target\"=\"/opt/rerazoz\"\n", ""},
        {"a key made only by the keys below it opens",
         "\n[Software\\\\Zadorive\\\\Rerazoz\\\\Sub] 1\n\"Target\"=\"C:\"\n", ""},
        {"a key behind a link counts as missing",
         "\n[Software\\\\Zadorive] 1\n#link\n" + WINE_KEY + "\"Target\"=\"C:\"\n", "(none)"},
        {"a key that is a link counts as missing", WINE_KEY + "#link\n\"Target\"=\"C:\"\n",
         "(none)"},
        {"no key", "\n[Software\\\\Zadorive] 1\n\"Target\"=\"C:\"\n", "(none)"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir place;
        const std::string prefix = place / "p";
        make_prefix(prefix, "win32", c.keys);
        EnvGuard guard("WINEPREFIX", prefix);
        std::string expected = c.root;
        // {P} stands for a directory that is made only inside this loop, so the table can't hold
        // its path.
        if (expected.starts_with("{P}")) {
            expected = prefix + expected.substr(3);
        }
        EXPECT_EQ(root(), expected);
    }
}

TEST_F(StoreLocation, WinePrefixOfAnotherUserIsNoStore) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    const std::string prefix = dir / "theirs";
    make_prefix(prefix, "win32", WINE_KEY + "\"Target\"=\"C:\\\\Games\"\n");
    EnvGuard guard("WINEPREFIX", prefix);
    // Checked first while the prefix is still the tester's own, so that only the new owner can
    // explain the "(none)" that follows.
    ASSERT_EQ(root(), prefix + "/drive_c/Games");
    // Only the directory itself changes hands; system.reg and the drives inside keep their owner.
    // The prefix is refused all the same.
    ASSERT_EQ(::chown(prefix.c_str(), 65534, 65534), 0);
    EXPECT_EQ(root(), "(none)");
}

} // namespace

namespace {

// Standard error, where the trace goes, caught in a file for the guard's lifetime.
class StandardErrorCapture {
  public:
    // Works on the descriptor and not on a stream, so whatever the process writes to standard
    // error lands in the file. The duplicate in saved_ keeps the old target open until it is put
    // back.
    explicit StandardErrorCapture(const std::string& file)
        : file_(file), saved_(::dup(STDERR_FILENO)) {
        // Truncates the file, so a loop that uses one name for its rows reads only the trace of
        // the current row.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // A copy would hold the same saved_ and close that descriptor a second time.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    // Puts standard error back even when a failed assertion leaves the scope before text() is
    // called.
    ~StandardErrorCapture() { restore(); }
    // What was written, standard error put back.
    std::string text() {
        // Done before reading, so that nothing written later can get into the file.
        restore();
        return read_file(file_);
    }

  private:
    void restore() {
        // After the first call saved_ is -1, so the destructor does nothing once text() has run.
        // Otherwise it would close a number that may by then belong to another open file.
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::string file_;
    // A duplicate of the old standard error, or -1 when there is nothing left to put back.
    int saved_;
};

// Each store's trace says what happened to the key: where it came from, or why there is none.
TEST_F(StoreLocation, TheTraceSaysWhatHappened) {
    EnvGuard trace("RERAZOZ_TRACE", "1");
    const std::string p = dir / "p";
    struct TraceCase {
        const char* what;
        // nullopt leaves the variable unset, and the search goes on to the prefix; an empty string
        // sets it and stops the search there.
        std::optional<std::string> named_file; // RERAZOZ_REGISTRY
        std::string arch;                      // of the prefix at p; none: no prefix
        std::string content;                   // of the named file or the prefix's keys
        std::string lines;                     // with {D} for the scratch directory
    };
    // Each text is the whole output of one root() call. In the last two rows the key is found and
    // only its path can't be mapped, so a line about the drive follows the one about the key.
    const std::vector<TraceCase> cases = {
        {"RERAZOZ_REGISTRY set but empty", "", "", "",
         "rerazoz: no install key: RERAZOZ_REGISTRY is set but empty, which names no store\n"},
        {"named file missing", dir / "none.reg", "", "",
         "rerazoz: no install key: the registry file \"{D}/none.reg\" can't be opened (No such "
         "file or directory)\n"},
        {"named file of no format", dir / "named.reg", "", "[Rerazoz]\nTarget=/x\n",
         "rerazoz: no install key: the registry file \"{D}/named.reg\" is not a registry "
         "editor's file\n"},
        {"named file without the key", dir / "named.reg", "",
         HEADER + "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n",
         "rerazoz: no install key in the registry file \"{D}/named.reg\"\n"},
        {"named file with the key", dir / "named.reg", "", HEADER + KEY + "\"Target\"=\"/g\"\r\n",
         "rerazoz: install key HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz from the "
         "registry file \"{D}/named.reg\"\n"},
        {"prefix missing", std::nullopt, "", "",
         "rerazoz: no install key: no registry file, and the Wine prefix \"{D}/p\" is no "
         "directory\n"},
        {"64-bit prefix without the key", std::nullopt, "win64",
         WINE_KEY + "\"Target\"=\"C:\\\\Games\"\n",
         "rerazoz: no install key: no registry file, and no "
         "Software\\Wow6432Node\\Zadorive\\Rerazoz in the Wine prefix \"{D}/p\" (64-bit, its "
         "32-bit view)\n"},
        {"key through a link", std::nullopt, "win32",
         "\n[Software\\\\Zadorive] 1\n#link\n" + WINE_KEY + "\"Target\"=\"C:\"\n",
         "rerazoz: no install key: Software\\Zadorive\\Rerazoz in the Wine prefix \"{D}/p\" is "
         "reached through a link, which Wine would follow elsewhere\n"},
        {"a drive the prefix lacks", std::nullopt, "win32",
         WINE_KEY + "\"Target\"=\"D:\\\\Rerazoz\"\n",
         "rerazoz: install key Software\\Zadorive\\Rerazoz from the Wine prefix \"{D}/p\"\n"
         "rerazoz: \"D:\\Rerazoz\" lies on drive D:, which the Wine prefix \"{D}/p\" lacks (no "
         "{D}/p/dosdevices/d:)\n"},
        {"no drive letter", std::nullopt, "win32", WINE_KEY + "\"Target\"=\"\\\\Games\"\n",
         "rerazoz: install key Software\\Zadorive\\Rerazoz from the Wine prefix \"{D}/p\"\n"
         "rerazoz: \"\\Games\" is no full Windows path (no drive letter and a backslash after "
         "it), so it lies on no drive of the Wine prefix \"{D}/p\"\n"},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the prefix of the row before: its links would make the next make_prefix() fail,
        // and the row for a missing prefix needs no directory at p.
        std::filesystem::remove_all(p);
        // The arch decides where the content goes: into the keys of a prefix at p, or else into
        // the named file. That file is written only for a row with content, so "none.reg" is never
        // made and stays missing.
        if (!c.arch.empty()) {
            make_prefix(p, c.arch, c.content);
        } else if (c.named_file && !c.content.empty()) {
            write_file(*c.named_file, c.content);
        }
        EnvGuard named("RERAZOZ_REGISTRY", c.named_file);
        EnvGuard prefix("WINEPREFIX", p);
        // Starts only after the files and variables are set up, so that the file holds the output
        // of root() and nothing of the preparation.
        StandardErrorCapture capture(dir / "stderr.txt");
        root();
        std::string expected = c.lines;
        // A text can hold {D} more than once, as the row for the missing drive does. Each search
        // begins at the front again, so the loop ends only because the path put in holds no {D}
        // itself.
        for (std::size_t at; (at = expected.find("{D}")) != std::string::npos;) {
            expected.replace(at, 3, dir.path());
        }
        // Compared as a whole, so an extra line in the trace fails as much as a missing one.
        EXPECT_EQ(capture.text(), expected);
    }
}

// A registry file's Windows path, as the registry editor exports it from a prefix, lies on the
// drives of the prefix that would be read in the file's place ($WINEPREFIX, else ~/.wine), as
// that prefix's own value does; with no such prefix that is the player's own, or on none of its
// drives, the value is taken as it stands. The trace names the prefix that mapped it.
TEST_F(StoreLocation, RegistryFileWindowsPathLiesOnThePrefixDrives) {
    EnvGuard trace("RERAZOZ_TRACE", "1");
    const std::string p = dir / "p";
    // Neither prefix holds a key, only drives, so the root must come from the registry file and
    // the prefix can do no more than map it.
    make_prefix(p, "win32", "");
    make_prefix(dir / "home/.wine", "win32", "");
    // symlink() doesn't ask whether its target exists, which gives a drive E: that is there but
    // leads nowhere. Drive D: has no link at all, and the trace tells the two apart.
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (p + "/dosdevices/e:").c_str()), 0);
    struct MapCase {
        const char* what;
        std::string target;                // as the file holds it, unescaped
        std::optional<std::string> prefix; // WINEPREFIX
        bool named;                        // the file named by RERAZOZ_REGISTRY, else the
                                           // player's own
        std::string root;                  // with {D} for the scratch directory
        std::string trace;                 // the line about the path; "" for none
    };
    // Begins with the quote that closes the path: each row puts the opening quote and its own path
    // in front.
    const std::string mapped_by_p =
        "\" is a Windows path: mapped through the drives of the Wine prefix \"{D}/p\"";
    // Only a drive letter, a colon and a separator make a path to map. If the prefix or the drive
    // fails, the value is kept as it stands and the trace says why; in a prefix's own hive the
    // same D: path gives an empty root. C:Games, a UNC path, a relative path and a Linux path are
    // kept too, without a line about them. The table is not const because a row may be added
    // below.
    std::vector<MapCase> cases = {
        {"on drive C:", "C:\\Games\\Rerazoz", p, false, "{D}/p/drive_c/Games/Rerazoz",
         "\"C:\\Games\\Rerazoz" + mapped_by_p},
        {"named file, lower case, slashes, a separator at the end", "c:/Games/Rerazoz\\", p, true,
         "{D}/p/drive_c/Games/Rerazoz/", "\"c:/Games/Rerazoz\\" + mapped_by_p},
        {"on drive Z:", "Z:\\srv\\game", p, false, "/srv/game", "\"Z:\\srv\\game" + mapped_by_p},
        {"~/.wine without WINEPREFIX", "C:\\Games", std::nullopt, false,
         "{D}/home/.wine/drive_c/Games",
         "\"C:\\Games\" is a Windows path: mapped through the drives of the Wine prefix "
         "\"{D}/home/.wine\""},
        {"a drive the prefix lacks", "D:\\Rerazoz", p, false, "D:\\Rerazoz",
         "\"D:\\Rerazoz\" is a Windows path, and it lies on drive D:, which the Wine prefix "
         "\"{D}/p\" lacks (no {D}/p/dosdevices/d:): taken as it stands"},
        {"a drive that leads nowhere", "E:\\Rerazoz", p, false, "E:\\Rerazoz",
         "\"E:\\Rerazoz\" is a Windows path, and it lies on drive E: of the Wine prefix "
         "\"{D}/p\", whose link {D}/p/dosdevices/e: leads to no directory: taken as it stands"},
        {"no prefix there", "C:\\Games", dir / "missing", false, "C:\\Games",
         "\"C:\\Games\" is a Windows path, and the Wine prefix \"{D}/missing\" is no "
         "directory: taken as it stands"},
        {"a relative WINEPREFIX", "C:\\Games", "p", false, "C:\\Games",
         "\"C:\\Games\" is a Windows path, and WINEPREFIX \"p\" is not an absolute path: "
         "taken as it stands"},
        {"a Linux path", "/opt/rerazoz", p, false, "/opt/rerazoz", ""},
        {"relative to a drive's current directory", "C:Games", p, false, "C:Games", ""},
        {"a UNC path", "\\\\server\\share", p, false, "\\\\server\\share", ""},
        {"a relative path", "Games\\Rerazoz", p, false, "Games\\Rerazoz", ""},
    };
    const std::string theirs = dir / "theirs";
    // Giving a directory away needs root, so only then does the table get this row.
    if (::geteuid() == 0) {
        make_prefix(theirs, "win32", "");
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        cases.push_back({"another user's prefix", "C:\\Games", theirs, false, "C:\\Games",
                         "\"C:\\Games\" is a Windows path, and the Wine prefix \"{D}/theirs\" "
                         "is not the player's own: taken as it stands"});
    }
    // Takes the text by value and edits that copy, so the row keeps its {D}.
    const auto with_dir = [&](std::string text) {
        for (std::size_t at; (at = text.find("{D}")) != std::string::npos;) {
            text.replace(at, 3, dir.path());
        }
        return text;
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string escaped;
        for (const char ch : c.target) {
            // put() doesn't escape, so the backslashes are doubled here: C:\Games is written as
            // C:\\Games and read back with one.
            escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        }
        // Both ways to a registry file must map alike. Without a name the variable is unset and
        // the file lies where the player's own is looked for.
        const std::string file =
            c.named ? dir / "named.reg" : dir / "home/.config/rerazoz/rerazoz.reg";
        put(file, escaped);
        EnvGuard named("RERAZOZ_REGISTRY",
                       c.named ? std::optional<std::string>(file) : std::nullopt);
        EnvGuard prefix("WINEPREFIX", c.prefix);
        StandardErrorCapture capture(dir / "stderr.txt");
        EXPECT_EQ(root(), with_dir(c.root));
        // Taken before the trace is checked, which also puts standard error back, so the whole
        // text can be shown with a failure.
        const std::string text = capture.text();
        if (c.trace.empty()) {
            // The trace still has its line about the key, so only the absence of one about a
            // Windows path is checked.
            EXPECT_EQ(text.find("Windows path"), std::string::npos) << text;
        } else {
            // The line about the key is in the trace as well, so this one is searched for. The
            // newline at the end makes sure that the message stops where the row says.
            EXPECT_NE(text.find("rerazoz: " + with_dir(c.trace) + "\n"), std::string::npos) << text;
        }
        // Removed so that no later row can find the file of this one.
        std::filesystem::remove(file);
    }
}

} // namespace
