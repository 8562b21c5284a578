// Profile files of 100 MB: the launcher plays its session on one and the profile tool reads
// and writes one in UTF-16, in bounded time and memory, and only the written lines change.
#include "bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t FILE_BYTES = 100 * 1024 * 1024;

// `size` characters: sections nobody reads, then `tail`.
std::string large_file(std::size_t size, const std::string& tail) {
    std::string text;
    text.reserve(size);
    const std::string line(100, 'x');
    for (int section = 0; text.size() + tail.size() < size; ++section) {
        text += "[Bulk" + std::to_string(section) + "]\r\nline=" + line + "\r\n";
    }
    return text + tail;
}

std::string widened(const std::string& ascii) {
    std::string bytes;
    bytes.reserve(2 * ascii.size());
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The launcher reads the menu-system file three times and writes it once, its children write
// it once each: every byte but the two changed values stays.
TEST(HostileLargeFiles, ALauncherSessionOnA100MegabyteFile) {
    Install install;
    const std::string bulk = large_file(FILE_BYTES - 64, "");
    write_bytes(install.menu_file(), bulk + "[MenuSystem]\r\nCall_to=Old\r\nEnds_in=CAMPAIGN\r\n");
    install.set_plan({"mymenu", "gameProject.exe\tmenu:Ends_in=QUIT"});
    const RunResult result = install.launch({}, 120);
    // One copy of the file in memory at a time, plus the program itself.
    expect_bounded("100 MB menu-system file, whole session", result, 20, 100 * 1.25 + 40);
    EXPECT_EQ(install.runs(),
              (std::vector<std::vector<std::string>>{{MENU}, {GAME, "-german", "-variationa"}}));
    EXPECT_TRUE(read_bytes(install.menu_file()) ==
                bulk + "[MenuSystem]\r\nCall_to=Start\r\nEnds_in=QUIT\r\n")
        << "bytes outside the written values changed";
}

RunResult run_tool(const std::vector<std::string>& args, const fs::path& dir) {
    RunOptions options;
    options.argv = {profile_tool()};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.dir = dir;
    options.timeout = 120;
    options.capture_stdout = true;
    return run_program(options);
}

// UTF-16 is held twice (the bytes and their code units) while a file is scanned.
TEST(HostileLargeFiles, TheProfileToolOnA100MegabyteUtf16File) {
    Install install;
    const fs::path file = install.data() / "WIDE.INI";
    const std::string head = "\xFF\xFE" + widened("[Wide]\r\nkey=old\r\n");
    const std::string bulk = widened(large_file(FILE_BYTES / 2, "[Last]\r\nfound=yes\r\n"));
    write_bytes(file, head + bulk);

    const RunResult read = run_tool({"get", file.string(), "Last", "found"}, install.work());
    expect_bounded("100 MB UTF-16 file, read of the last key", read, 10, 200 * 1.25 + 40);
    EXPECT_EQ(read.stdout_text, "yes\n");

    const RunResult write = run_tool({"set", file.string(), "Wide", "key", "new"}, install.work());
    expect_bounded("100 MB UTF-16 file, write of the first key", write, 10, 200 * 1.25 + 40);
    EXPECT_TRUE(read_bytes(file) == "\xFF\xFE" + widened("[Wide]\r\nkey=new\r\n") + bulk)
        << "bytes outside the written value changed";
}

} // namespace
