// Lines of a file read a chunk at a time: the same lines as the whole text gives, wherever the
// chunks cut them, and a file that can't be read whole says so.
#include "line_stream.h"
#include "owned_descriptor.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform::posix;
using namespace std::literals;

std::vector<std::string> all_lines(LineSource& source) {
    std::vector<std::string> lines;
    std::string_view line;
    while (source.next_line(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

TEST(LineStream, ChunksCutNoLineApart) {
    struct TextCase {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<TextCase> cases = {
        {"empty file", "", {}},
        {"one line break", "\n", {""}},
        {"last line without its break", "a\nbc", {"a", "bc"}},
        {"last line with its break", "a\nbc\n", {"a", "bc"}},
        {"empty lines", "\n\n\nx\n\n", {"", "", "", "x", ""}},
        {"CR and NUL stay in the line", "a\r\n\0b\r\n"s, {"a\r", "\0b\r"s}},
        {"a line longer than many chunks",
         std::string(1000, 'l') + "\nz",
         {std::string(1000, 'l'), "z"}},
    };
    ScratchDir dir;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextLines text(c.text);
        EXPECT_EQ(all_lines(text), c.lines) << "in memory";
        write_file(dir / "lines.txt", c.text);
        for (const std::size_t chunk : {1, 2, 3, 7, 64 * 1024}) {
            SCOPED_TRACE(chunk);
            const OwnedDescriptor fd = open_for_reading(dir / "lines.txt");
            FileLines file(fd.get(), c.text.size(), c.text.size(), chunk);
            EXPECT_EQ(all_lines(file), c.lines);
            EXPECT_EQ(file.status(), FileRead::read);
        }
    }
}

// A line longer than the longest kept gives its head and no more, wherever the chunks cut it;
// the lines after it are whole.
TEST(LineStream, ALineBeyondTheLongestKeptGivesItsHead) {
    struct CutCase {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<CutCase> cases = {
        {"a long line between short ones", "ab\nabcdefgh\nxy\n", {"ab", "abc", "xy"}},
        {"exactly the longest kept", "abc\nabcd\n", {"abc", "abc"}},
        {"a long last line without its break", "x\nabcdefgh", {"x", "abc"}},
        {"NUL bytes only", std::string(100, '\0'), {std::string(3, '\0')}},
        {"a long line of line ends' neighbours", std::string(50, '\r') + "\n\n", {"\r\r\r", ""}},
    };
    ScratchDir dir;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "lines.txt", c.text);
        for (const std::size_t chunk : {1, 2, 3, 4, 7, 64 * 1024}) {
            SCOPED_TRACE(chunk);
            const OwnedDescriptor fd = open_for_reading(dir / "lines.txt");
            FileLines file(fd.get(), c.text.size(), 3, chunk);
            EXPECT_EQ(all_lines(file), c.lines);
            EXPECT_EQ(file.status(), FileRead::read);
        }
    }
}

// A line that comes in many chunks is searched for its end once, not again with every chunk:
// the bytes searched are the file's, whether the line is kept whole or only its head.
TEST(LineStream, ALongLineIsSearchedOnce) {
    const std::string long_line(4 * 1024 * 1024, 'l');
    const std::string text = "head\n" + long_line + "\nz\n";
    ScratchDir dir;
    write_file(dir / "long.txt", text);
    for (const std::size_t max_line : {text.size(), std::size_t{1000}}) {
        SCOPED_TRACE(max_line);
        const OwnedDescriptor fd = open_for_reading(dir / "long.txt");
        FileLines file(fd.get(), text.size(), max_line, 4096);
        const std::vector<std::string> lines = all_lines(file);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], long_line.substr(0, max_line));
        EXPECT_EQ(lines[2], "z");
        EXPECT_LE(file.scanned(), text.size());
    }
}

TEST(LineStream, AFileThatCantBeReadWholeSaysSo) {
    ScratchDir dir;
    write_file(dir / "big.txt", "one\ntwo\nthree\n");
    {
        const OwnedDescriptor fd = open_for_reading(dir / "big.txt");
        FileLines file(fd.get(), 13, 13);
        EXPECT_EQ(all_lines(file), std::vector<std::string>{}) << "its size tells at once";
        EXPECT_EQ(file.status(), FileRead::too_large);
    }
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const std::string& path : {dir.path(), dir / "fifo"}) {
        SCOPED_TRACE(path);
        const OwnedDescriptor fd = open_for_reading(path);
        ASSERT_TRUE(fd.is_open());
        FileLines file(fd.get(), 1024, 1024);
        EXPECT_EQ(all_lines(file), std::vector<std::string>{});
        EXPECT_EQ(file.status(), FileRead::not_regular);
    }
    // A descriptor opened for writing only: fstat answers, read() fails.
    const OwnedDescriptor write_only(::open((dir / "big.txt").c_str(), O_WRONLY | O_CLOEXEC));
    FileLines file(write_only.get(), 1024, 1024);
    EXPECT_EQ(all_lines(file), std::vector<std::string>{});
    EXPECT_EQ(file.status(), FileRead::failed);
}

// A file that grows past the limit while it is read ends its lines there.
TEST(LineStream, AFileThatGrowsPastTheLimitEndsThere) {
    ScratchDir dir;
    write_file(dir / "growing.txt", "a\nb\n");
    const OwnedDescriptor fd = open_for_reading(dir / "growing.txt");
    FileLines file(fd.get(), 6, 6, 2);
    std::string_view line;
    ASSERT_TRUE(file.next_line(line));
    EXPECT_EQ(line, "a");
    write_file(dir / "growing.txt", "a\nb\nc\nd\n");
    EXPECT_EQ(all_lines(file), (std::vector<std::string>{"b", "c"})) << "none past byte 6";
    EXPECT_EQ(file.status(), FileRead::too_large);
}

} // namespace
