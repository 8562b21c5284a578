// The last lines of a program's output, however the output comes in.
#include "output_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::posix::OutputTail;
using Lines = std::vector<std::string>;

// Each case feeds its pieces in order to a tail of its own and compares the lines kept, so where
// the pieces are cut must not show in the result.
TEST(OutputTail, LinesFromPiecesOfAnySize) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        Lines lines;
    };
    // The byte case gives explicit lengths because a string built from the bare literal would end
    // at its zero byte.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"whole lines", {"one\ntwo\n"}, {"one", "two"}},
        {"a line cut between pieces", {"o", "ne\nt", "wo\n"}, {"one", "two"}},
        {"the last one still open", {"one\ntw"}, {"one", "tw"}},
        {"CR LF", {"one\r\ntwo\r", "\n"}, {"one", "two"}},
        {"blank lines left out", {"\n  \n\t\r\none\n\n"}, {"one"}},
        {"the last three only", {"1\n2\n3\n4\n5\n"}, {"3", "4", "5"}},
        {"an open line counts among them", {"1\n2\n3\n4"}, {"2", "3", "4"}},
        {"a long line cut", {std::string(25, 'x') + "\nend\n"}, {std::string(10, 'x'), "end"}},
        {"a long open line cut",
         {std::string(12, 'y'), std::string(12, 'y')},
         {std::string(10, 'y')}},
        {"a CR cut off with the rest of a long line",
         {std::string(10, 'z') + "\r\n"},
         {std::string(10, 'z')}},
        {"bytes of any value",
         {std::string("\xff\x00\x01\n", 4)},
         {std::string("\xff\x00\x01", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At most 3 lines of 10 bytes each: "1\n2\n3\n4" keeps 2, 3 and 4, and two pieces of 12
        // bytes without a newline keep 10 bytes in all.
        OutputTail tail(3, 10);
        for (const std::string& piece : c.pieces) {
            tail.add(piece);
        }
        EXPECT_EQ(tail.lines(), c.lines);
    }
}

TEST(OutputTail, MuchOutputKeepsLittle) {
    // The longest line is 200 + 5 = 205 bytes, under the limit of 300, so the last one must come
    // back whole.
    OutputTail tail(6, 300);
    const std::string line(200, 'w');
    for (int i = 0; i < 100000; ++i) {
        tail.add(line + std::to_string(i) + "\n");
    }
    const Lines lines = tail.lines();
    // Stops the test on a wrong count, since back() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), line + "99999");
}

} // namespace
