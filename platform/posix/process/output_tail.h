// The last lines of a program's output, kept as the output comes in pieces of any size: what a
// box shows of what the program said before it failed.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

class OutputTail {
  public:
    // Keeps at most `lines` lines, each cut after `line_bytes` bytes.
    OutputTail(std::size_t lines, std::size_t line_bytes);

    // Takes `bytes`, the next piece of the output: lines end at '\n', a '\r' before one goes,
    // and lines holding nothing but blanks are not kept.
    void add(std::string_view bytes);

    // The lines kept, oldest first, with the line still open at the end (one written without
    // its '\n' yet) as the last.
    std::vector<std::string> lines() const;

  private:
    void end_line();

    std::size_t max_lines_;
    std::size_t max_bytes_;
    std::deque<std::string> ended_;
    std::string open_;
};

} // namespace platform::posix
