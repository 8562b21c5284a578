// Wine prefixes whose machine hive is hundreds of megabytes, with the install key at its very
// end: the key is found, in bounded time and in the memory of a few lines, not of the file.
#include "bounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MEBIBYTE = 1024 * 1024;

// A Wine prefix in the install's scratch directory whose drive Z: is "/", so that its key
// can name the install's root; its system.reg is the header, `bulk` repeated up to
// `size` bytes in all, and the install key.
fs::path make_prefix(const Install& install, const std::string& bulk, std::size_t size) {
    const fs::path prefix = install.work() / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_symlink("/", prefix / "dosdevices" / "z:");
    std::string target = "Z:";
    for (const char c : install.root().string()) {
        target += c == '/' ? std::string("\\\\") : std::string(1, c);
    }
    const std::string head = "WINE REGISTRY Version 2\n#arch=win32\n";
    const std::string key =
        "\n[Software\\\\Zadorive\\\\Rerazoz] 1797616626\n\"Target\"=\"" + target + "\"\n";
    std::ofstream out(prefix / "system.reg", std::ios::binary);
    out << head;
    std::size_t written = head.size();
    std::string block;
    while (block.size() < MEBIBYTE) {
        block += bulk;
    }
    for (; written + block.size() + key.size() <= size; written += block.size()) {
        out << block;
    }
    for (; written + bulk.size() + key.size() <= size; written += bulk.size()) {
        out << bulk;
    }
    out << std::string(size - written - key.size(), '\n') << key;
    EXPECT_TRUE(out) << prefix;
    return prefix;
}

// The launcher with no registry file, so that it reads the prefix.
RunResult launch_on_prefix(const Install& install, const fs::path& prefix) {
    return install.launch({{"RERAZOZ_REGISTRY", ""}, {"WINEPREFIX", prefix.string()}}, 120);
}

struct HiveCase {
    const char* what;
    std::string bulk; // the lines the hive is made of, before its key
    std::size_t size;
};

TEST(HostileLargeHives, TheKeyAtTheEndIsFoundInTheMemoryOfAFewLines) {
    const std::vector<HiveCase> cases = {
        {"200 MB hive of other programs' keys",
         "[Software\\\\Bulk\\\\Program] 1797616626\n\"Value\"=\"" + std::string(60, 'x') +
             "\"\n\"Blob\"=hex:00,01,02,\\\n  03,04\n",
         200 * MEBIBYTE},
        // The largest hive read: a line costs the reader nothing beyond the line.
        {"256 MB hive of empty lines", "\n", 256 * MEBIBYTE},
        // A line is searched for its end once, and only its head is kept: one line as long as
        // the hive costs one pass over it and the memory of a short line.
        {"255 MB hive of one line before its key", "x", 255 * MEBIBYTE},
        {"255 MB of NUL bytes before its key, as a crash leaves them", std::string(1, '\0'),
         255 * MEBIBYTE},
    };
    for (const HiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        const fs::path prefix = make_prefix(install, c.bulk, c.size);
        ASSERT_EQ(fs::file_size(prefix / "system.reg"), c.size);
        install.set_plan({MENU});
        const RunResult result = launch_on_prefix(install, prefix);
        // The launcher and its children with a fraction of the hive: a plain build holds a few
        // megabytes, one with the sanitizers what they keep of the lines' freed blocks.
        expect_bounded(c.what, result, 10, 100);
        EXPECT_EQ(result.stderr_text.find("Menusystem-Alarm"), std::string::npos)
            << result.stderr_text;
        const std::vector<std::vector<std::string>> records = install.records();
        ASSERT_EQ(records.size(), 1u) << result.stderr_text;
        EXPECT_EQ(records[0], (std::vector<std::string>{install.root().string(), MENU}));
    }
}

// A hive that a crash left as nothing but NUL bytes is one line without its header: no store,
// found at its first line, whatever its size.
TEST(HostileLargeHives, AHiveOfNulBytesOnlyIsNoStore) {
    Install install;
    const fs::path prefix = install.work() / "prefix";
    fs::create_directories(prefix);
    { std::ofstream out(prefix / "system.reg", std::ios::binary); }
    fs::resize_file(prefix / "system.reg", 255 * MEBIBYTE);
    const RunResult result = launch_on_prefix(install, prefix);
    expect_bounded("255 MB hive of NUL bytes only", result, 10, 40);
    EXPECT_NE(result.stderr_text.find("is not a Wine registry file"), std::string::npos)
        << result.stderr_text;
    EXPECT_NE(result.stderr_text.find("Menusystem-Alarm: No Registry- Pathes"), std::string::npos)
        << result.stderr_text;
}

// One byte more than the largest hive is no hive: the alarm, and the current directory.
TEST(HostileLargeHives, AHiveAboveTheLimitIsNoStore) {
    Install install;
    const fs::path prefix = make_prefix(install, "\n", 256 * MEBIBYTE + 1);
    const RunResult result = launch_on_prefix(install, prefix);
    expect_bounded("256 MB + 1 byte hive", result, 10, 40);
    EXPECT_NE(result.stderr_text.find("Menusystem-Alarm: No Registry- Pathes"), std::string::npos)
        << result.stderr_text;
}

} // namespace
