// The parts of the children's output that need no child: the drain of a pipe into bytes and
// bounded lines, the launcher's own stream that drops what it can't take at once, and the last
// words kept for the box.
#include "output_memory.h"
#include "own_stream.h"
#include "pipe_drain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace platform::posix;

struct Recorded : DrainSink {
    std::string bytes;
    std::vector<std::pair<std::string, std::size_t>> lines;
    void take_bytes(std::string_view given) override { bytes += given; }
    void take_line(std::string_view line, std::size_t left_out) override {
        lines.emplace_back(line, left_out);
    }
};

struct DrainCase {
    const char* what;
    std::vector<std::string> writes; // each read by the drain before the next is written
    std::vector<std::pair<std::string, std::size_t>> lines;
};

// Lines whole across reads, a line past the bound cut with its count (here 8 bytes), and the
// last line without its end handed on when the pipe ends; the bytes pass as they came.
TEST(PipeDrain, LinesAcrossReadsWithTheirBound) {
    const DrainCase cases[] = {
        {"lines across reads", {"one\ntw", "o\nthr", "ee"}, {{"one", 0}, {"two", 0}, {"three", 0}}},
        {"empty lines", {"\n\n", "\n"}, {{"", 0}, {"", 0}, {"", 0}}},
        {"a line past the bound in one read",
         {"0123456789abc\nshort\n"},
         {{"01234567", 5}, {"short", 0}}},
        {"a line past the bound over reads",
         {"0123", "456789", "ab\nc"},
         {{"01234567", 4}, {"c", 0}}},
        {"a line just at the bound", {"01234567\n"}, {{"01234567", 0}}},
        {"nothing", {}, {}},
    };
    for (const DrainCase& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedDescriptor read_end;
        OwnedDescriptor write_end;
        ASSERT_TRUE(make_drained_pipe(read_end, write_end));
        PipeDrain drain(std::move(read_end), 8);
        Recorded sink;
        std::string all;
        for (const std::string& write : c.writes) {
            ASSERT_EQ(::write(write_end.get(), write.data(), write.size()),
                      static_cast<ssize_t>(write.size()));
            all += write;
            EXPECT_TRUE(drain.read_available(sink, 1 << 20));
        }
        write_end.reset();
        EXPECT_FALSE(drain.read_available(sink, 1 << 20)) << "the pipe has ended";
        EXPECT_LT(drain.descriptor(), 0);
        EXPECT_EQ(sink.bytes, all);
        EXPECT_EQ(sink.lines, c.lines);
    }
}

// A read takes no more than its budget, so a wait gets back to its other descriptors, and what
// is left is there for the next; the read end is close-on-exec and never blocks, the write end
// blocks as a terminal would.
TEST(PipeDrain, ReadsWithinItsBudgetAndNeverBlocks) {
    OwnedDescriptor read_end;
    OwnedDescriptor write_end;
    ASSERT_TRUE(make_drained_pipe(read_end, write_end));
    EXPECT_NE(::fcntl(read_end.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::fcntl(write_end.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(read_end.get(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(::fcntl(write_end.get(), F_GETFD) & FD_CLOEXEC, 0);
    PipeDrain drain(std::move(read_end), 4096);
    Recorded sink;
    const std::string line(99, 'a');
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        lines += line + "\n";
    }
    ASSERT_EQ(::write(write_end.get(), lines.data(), lines.size()),
              static_cast<ssize_t>(lines.size()));
    EXPECT_TRUE(drain.read_available(sink, 1000));
    EXPECT_EQ(sink.bytes.size(), 1000u);
    EXPECT_EQ(sink.lines.size(), 10u);
    EXPECT_TRUE(drain.read_available(sink, 1 << 20));
    EXPECT_EQ(sink.bytes, lines);
    EXPECT_EQ(sink.lines.size(), 300u);
    // Empty, with its writer still there: nothing to read, and no wait for more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(drain.read_available(sink, 1 << 20));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// Reads all that `fd` holds now, without waiting.
std::string read_what_is_there(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    std::string all;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        all.append(chunk, static_cast<std::size_t>(got));
    }
    ::fcntl(fd, F_SETFL, flags);
    return all;
}

// A pipe that no one reads takes what fits, at once: the lines beyond are dropped whole (a line
// cut by the full pipe is counted with them), the stream's next line begins on a line of its
// own, and the pipe's own file, which the launcher shares, is left blocking.
TEST(OwnStream, APipeThatTakesNoMoreDropsWholeLinesAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string lines;
    for (int i = 0; i < 100; ++i) {
        lines += std::string(999, static_cast<char>('a' + i % 26)) + "\n";
    }
    lines += "the start of a line";
    OwnStream stream(ends[1]);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t dropped = stream.write(lines);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(::fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0);
    const std::string got = read_what_is_there(ends[0]);
    ASSERT_LT(got.size(), lines.size());
    const std::size_t whole = got.size() / 1000;
    EXPECT_EQ(got, lines.substr(0, got.size()));
    EXPECT_EQ(dropped, 100 - whole);
    // The stream takes again: its line cut short is ended first, and the rest of a line it lost
    // is dropped too (counted), so that no line joins another.
    EXPECT_EQ(stream.write("end of a lost line\nnext\n"), 1u);
    EXPECT_EQ(stream.write("and on\n"), 0u);
    const std::string after = read_what_is_there(ends[0]);
    EXPECT_EQ(after, std::string(got.size() % 1000 != 0 ? "\n" : "") + "next\nand on\n");
    ::close(ends[0]);
    ::close(ends[1]);
}

// A terminal that takes no more (no one reads it, as after Ctrl-S) is written to without waiting
// through a file of the launcher's own: the terminal's file, which the shell shares, stays
// blocking.
TEST(OwnStream, ATerminalThatTakesNoMoreNeverBlocksTheWriter) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    OwnStream stream(terminal);
    const std::string line = std::string(199, 'x') + "\n";
    std::size_t dropped = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) {
        dropped += stream.write(line);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(dropped, 0u);
    EXPECT_LT(dropped, 10000u);
    EXPECT_EQ(::fcntl(terminal, F_GETFL) & O_NONBLOCK, 0);
    ::close(master);
    ::close(terminal);
}

TEST(OutputMemory, WinesErrorLines) {
    const std::pair<const char*, bool> cases[] = {
        {"0024:err:module:import_dll Library KERNEL32.dll (which is needed by x) not found", true},
        {"err:ntdll:RtlpWaitForCriticalSection section 0x1 wait timed out", true},
        {"123.456:0020:0024:err:module:loader_init failed", true}, // +timestamp, +pid
        {"wine: could not load kernel32.dll, status c0000135", true},
        {"it looks like wine32 is missing, you should install it.", true},
        {"0024:fixme:ver:GetCurrentPackageId (0x1 (nil)): stub", false},
        {"0024:warn:module:x", false},
        {"the err: of a program", false},
        {"0024:error:x", false},
        {"", false},
    };
    for (const auto& [line, error] : cases) {
        EXPECT_EQ(is_wine_error_line(line), error) << line;
    }
}

// The box gets the last error lines, in order, and learns of a crash; a long line is cut at a
// character's start.
TEST(OutputMemory, KeepsTheLastErrorLinesAndACrash) {
    OutputMemory memory;
    for (const char* line : {"a", "0024:err:x:one", "b", "0024:err:x:two", "c", "  ", "d"}) {
        memory.take(line);
    }
    EXPECT_EQ(memory.lines(), (std::vector<std::string>{"0024:err:x:one", "0024:err:x:two"}));
    EXPECT_FALSE(memory.crashed());
    for (const char* line : {"wine: a", "wine: b", "wine: c", "wine: d", "wine: e"}) {
        memory.take(line);
    }
    EXPECT_EQ(memory.lines(),
              (std::vector<std::string>{"wine: b", "wine: c", "wine: d", "wine: e"}));
    memory.take("wine: Unhandled page fault on write access to 00000000 at address 004015C0");
    EXPECT_TRUE(memory.crashed());
    memory.forget();
    EXPECT_TRUE(memory.lines().empty());
    EXPECT_FALSE(memory.crashed());
    std::string long_line = "0024:err:x:";
    while (long_line.size() < 600) {
        long_line += "\xC3\xA9"; // é
    }
    memory.take(long_line);
    ASSERT_EQ(memory.lines().size(), 1u);
    // The limit falls inside an é (11 bytes before the first): the cut comes before it.
    EXPECT_EQ(memory.lines()[0], long_line.substr(0, OutputMemory::LINE_LIMIT - 1) + "\u2026");
}

} // namespace
