// Which catalogs are handed to the C library's gettext: every one that msgfmt makes, in
// either byte order, and none that would make it read outside the file, probe its hash table
// for ever or divide by zero.
#include "catalog_bytes.h"
#include "catalog_check.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using platform::posix::catalog_is_sound;

const std::map<std::string, std::string> MESSAGES = {
    {"", catalog_header()},
    {"OK", "OK"},
    {"Rerazoz: Wine is needed", "Rerazoz: Wine wird benötigt"}};

// The word at `at` of `bytes` set to `value`, little-endian.
std::string with_word(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

TEST(CatalogCheck, TheBuiltCatalogsAreSoundInBothByteOrders) {
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RRZ_TEST_CATALOGS)) {
        const std::string catalog = entry.path().string() + "/LC_MESSAGES/rerazoz.mo";
        SCOPED_TRACE(catalog);
        EXPECT_TRUE(catalog_is_sound(read_file(catalog)));
        ++checked;
    }
    EXPECT_GE(checked, 6u);

    // msgfmt writes the other byte order on request, as a catalog made on another machine has.
    ScratchDir dir;
    const std::string po = dir / "de.po";
    write_file(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgid \"OK\"\nmsgstr \"Gut\"\n");
    const std::string command =
        "msgfmt --endianness=big -o '" + dir / "big.mo" + "' '" + po + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0) {
        EXPECT_TRUE(catalog_is_sound(read_file(dir / "big.mo")));
    }
}

TEST(CatalogCheck, EveryCutOfACatalogIsRefused) {
    const std::string whole = catalog_bytes(MESSAGES);
    ASSERT_TRUE(catalog_is_sound(whole));
    // The last string's NUL is its last byte: any cut loses it, or more.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_FALSE(catalog_is_sound(whole.substr(0, length))) << length << " bytes";
    }
}

TEST(CatalogCheck, DamageThatTheLibraryWouldNotSurviveIsRefused) {
    const std::string whole = catalog_bytes(MESSAGES);
    const std::uint32_t count = 3;
    const std::size_t hash_entries = 28 + 16 * count;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage after the magic number", with_word(std::string(200, '\x7f'), 0, 0x950412de)},
        {"the wrong magic number", with_word(whole, 0, 0x12345678)},
        {"a later revision", with_word(whole, 4, 1)},
        {"more strings than the file holds", with_word(whole, 8, 0x10000000)},
        {"a table past the end", with_word(whole, 12, 0xFFFFFFF0)},
        {"a string past the end", with_word(whole, 28 + 4, 0x7FFFFF00)},
        {"a string that is longer than its room", with_word(whole, 28, 0xFFFFFFFF)},
        {"a string without its NUL", with_word(whole, 28 + 8, 3)},
        {"a hash table past the end", with_word(whole, 24, 0xFFFFFF00)},
        {"a hash table whose size is not prime", catalog_bytes(MESSAGES, {.hash_size = 9})},
        {"a hash table with no empty slot", catalog_bytes(MESSAGES, {.hash_size = 3})},
        {"a hash slot naming a string that is not there", with_word(whole, hash_entries, 4)},
        {"a plural formula that divides by zero",
         catalog_bytes({{"", catalog_header("nplurals=2; plural=n/0;")}})},
        {"a plural formula that divides by a count",
         catalog_bytes({{"", catalog_header("nplurals=2; plural=(n % (n - n));")}})},
        {"a plural formula with nothing to divide by",
         catalog_bytes({{"", catalog_header("nplurals=2; plural=n %")}})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(catalog_is_sound(c.bytes)) << c.what;
    }
}

TEST(CatalogCheck, SoundVariationsAreTaken) {
    const std::string russian =
        "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
        "n%100>=20) ? 1 : 2);";
    EXPECT_TRUE(catalog_is_sound(catalog_bytes(MESSAGES, {.hash_size = 0})))
        << "without a hash table, searched";
    EXPECT_TRUE(catalog_is_sound(catalog_bytes({{"", catalog_header(russian)}})));
    // A division in the header after the formula's end is no part of it.
    EXPECT_TRUE(
        catalog_is_sound(catalog_bytes({{"", catalog_header() + "X-Generator: a/0 tool\n"}})));
    EXPECT_FALSE(catalog_is_sound(std::string(platform::posix::MAX_CATALOG_BYTES + 1, '\0')));
}

} // namespace
