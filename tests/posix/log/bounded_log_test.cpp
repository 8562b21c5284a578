// The log's bound on a file of a few KiB: what the file holds after every write, as a launcher
// killed at that moment would leave it, under the bound and past it, through many rewrites of
// its tail; a line too long for the tail; a write that fails.
#include "bounded_log.h"

#include "owned_descriptor.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::posix::BoundedLog;
using platform::posix::OwnedDescriptor;

constexpr std::size_t LIMIT = 4096;
constexpr std::size_t HEAD_LIMIT = 1024;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of different lengths, each naming its number, so that a line out of its place, cut
// or twice in the file shows.
std::string line_number(std::size_t n) {
    return "line " + std::to_string(n) + " " + std::string(10 + n * 7 % 53, '.') + "\n";
}

std::string joined(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i];
    }
    return text;
}

// The file holds the session so far, `lines`, as the bound allows: all of them, or the head
// (the lines that end within HEAD_LIMIT), the line that counts the rest, and the most recent
// lines, at least `least_tail` bytes of them. Never more than LIMIT bytes.
void expect_session_so_far(const std::string& file, const std::vector<std::string>& lines,
                           std::size_t least_tail) {
    const std::string all = joined(lines);
    ASSERT_LE(file.size(), LIMIT);
    if (all.size() <= LIMIT) {
        ASSERT_EQ(file, all);
        return;
    }
    std::size_t head_lines = 0;
    std::size_t head = 0;
    while (head + lines[head_lines].size() <= HEAD_LIMIT) {
        head += lines[head_lines++].size();
    }
    ASSERT_EQ(file.substr(0, head), all.substr(0, head));
    static const std::regex left_out(R"(\[\.\.\. (\d+) lines \((\d+) bytes\) left out here: )"
                                     R"(the log keeps the session's first and last lines within )"
                                     R"(its bound \.\.\.\]\n)");
    std::smatch found;
    const std::string rest = file.substr(head);
    ASSERT_TRUE(std::regex_search(rest, found, left_out, std::regex_constants::match_continuous))
        << rest.substr(0, 200);
    const std::string tail = rest.substr(found.length(0));
    ASSERT_GE(tail.size(), least_tail);
    ASSERT_EQ(tail, all.substr(all.size() - tail.size())) << "not the most recent lines";
    // The tail starts at a line's start, and the count says exactly what lies between.
    std::size_t tail_from = lines.size();
    for (std::size_t bytes = 0; bytes < tail.size();) {
        bytes += lines[--tail_from].size();
        ASSERT_LE(bytes, tail.size()) << "the tail starts inside a line";
    }
    EXPECT_EQ(std::stoul(found[1]), tail_from - head_lines);
    EXPECT_EQ(std::stoul(found[2]), all.size() - head - tail.size());
}

struct LogFile {
    ScratchDir scratch;
    std::string path = scratch / "session.log";
    OwnedDescriptor fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
};

// Written out every few lines, as at each child start: after every write the file is the
// session so far, from before the bound to many rewrites of the tail past it.
TEST(BoundedLog, AfterEveryWriteTheFileHoldsTheSessionSoFar) {
    LogFile log;
    BoundedLog bounded(log.fd.get(), LIMIT, HEAD_LIMIT);
    const std::size_t least_tail = bounded.longest_line() - 80;
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < 1200; ++n) {
        lines.push_back(line_number(n));
        ASSERT_TRUE(bounded.add(lines.back()));
        if (n % 3 == 2) {
            ASSERT_TRUE(bounded.flush());
            EXPECT_EQ(bounded.gathered(), 0U);
            SCOPED_TRACE("after line " + std::to_string(n));
            expect_session_so_far(bytes_of(log.path), lines, least_tail);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(joined(lines).size(), 10 * LIMIT) << "the tail was not rewritten many times";
}

// Lines gathered and not yet written are not in the file; those past the bound that start a
// rewrite of the tail are, at once.
TEST(BoundedLog, GatheredLinesWaitForTheWriteButARewriteWritesAtOnce) {
    LogFile log;
    BoundedLog bounded(log.fd.get(), LIMIT, HEAD_LIMIT);
    std::vector<std::string> lines;
    std::size_t n = 0;
    for (; joined(lines).size() + line_number(n).size() <= LIMIT; ++n) {
        lines.push_back(line_number(n));
        ASSERT_TRUE(bounded.add(lines.back()));
    }
    EXPECT_EQ(bytes_of(log.path), "");
    EXPECT_EQ(bounded.gathered(), joined(lines).size());
    lines.push_back(line_number(n));
    ASSERT_TRUE(bounded.add(lines.back()));
    EXPECT_EQ(bounded.gathered(), 0U);
    expect_session_so_far(bytes_of(log.path), lines, bounded.longest_line() - 80);
}

TEST(BoundedLog, ALineLongerThanTheTailKeepsIsCutWithANote) {
    LogFile log;
    BoundedLog bounded(log.fd.get(), LIMIT, HEAD_LIMIT);
    const std::size_t longest = bounded.longest_line();
    const std::string longer(3 * LIMIT, 'x');
    ASSERT_TRUE(bounded.add("first\n"));
    ASSERT_TRUE(bounded.add(longer + "\n"));
    ASSERT_TRUE(bounded.add(std::string(longest - 1, 'y') + "\n")); // just fits whole
    ASSERT_TRUE(bounded.flush());
    const std::string file = bytes_of(log.path);
    const std::string note_start = " [... ";
    const std::size_t note = file.find(note_start);
    ASSERT_NE(note, std::string::npos);
    const std::size_t end = file.find('\n', note);
    EXPECT_EQ(file.substr(0, 6), "first\n");
    EXPECT_EQ(end + 1 - 6, longest) << "the cut line is as long as a line may be";
    const std::size_t kept = note - 6;
    EXPECT_EQ(file.substr(note, end + 1 - note), " [... " + std::to_string(longer.size() - kept) +
                                                     " more bytes of this line left out]\n");
    EXPECT_EQ(file.substr(end + 1), std::string(longest - 1, 'y') + "\n");
}

// A file that takes no write: the log says so and takes nothing more.
TEST(BoundedLog, AFailedWriteEndsIt) {
    LogFile log;
    const OwnedDescriptor read_only(::open(log.path.c_str(), O_RDONLY | O_CLOEXEC));
    BoundedLog bounded(read_only.get(), LIMIT, HEAD_LIMIT);
    EXPECT_TRUE(bounded.add("gathered\n"));
    errno = 0;
    EXPECT_FALSE(bounded.flush());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(bounded.add("after\n"));
    EXPECT_FALSE(bounded.flush());
}

} // namespace
