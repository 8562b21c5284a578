// The lines of a log in its file, within a bound of bytes that keeps the session's start and
// its end, which is where a failure shows.
//
// While the lines fit, the file holds them all, in order. Once the next line would go beyond
// the bound, the file holds three parts: the head (the first lines, up to `head_limit` bytes),
// one line that says how many lines and bytes were left out after it, and the tail (the most
// recent lines). The tail is rewritten in place after the head whenever it has filled the
// room up to the bound, keeping its newer half: so each line is written at most twice, however
// long the session, and between two rewrites new lines are only appended.
//
// What the file holds after any call is whole lines in their order, the session so far up to
// the last write: a process killed at any moment (SIGKILL included) leaves a log that can be
// read as it is, but for a rewrite cut short between its write and the truncation, which
// leaves a piece of older lines after the newest.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform::posix {

class BoundedLog {
  public:
    // Writes through `fd` (a new, empty file open for writing, which stays the caller's) from
    // its start. `head_limit` must leave room for a tail under `limit`; tests make both small.
    BoundedLog(int fd, std::size_t limit, std::size_t head_limit);

    // Takes one line, its '\n' included; a line longer than longest_line() is cut to that with
    // a note of how much was left out. The line is gathered for the next flush, unless it
    // starts a rewrite of the tail, which writes at once. False when a write failed, with errno
    // telling why; nothing is written after that.
    bool add(std::string_view line);

    // Writes the lines gathered since the last write. False as add() is.
    bool flush();

    // The bytes gathered for the next flush.
    std::size_t gathered() const { return pending_.size(); }

    // The longest line taken whole: what the tail keeps of itself at a rewrite.
    std::size_t longest_line() const { return keep_; }

  private:
    bool take(std::string_view line);
    void remember(std::string_view line);
    bool rewrite_tail();
    std::string left_out_line() const;

    int fd_;
    std::size_t limit_;
    std::size_t head_limit_;
    std::size_t keep_;        // the tail's size after a rewrite, at most
    std::size_t written_ = 0; // the file's end
    std::string pending_;     // the lines after written_
    std::size_t head_end_;    // where the head ends; npos while the session is in it
    bool past_bound_ = false; // the file holds head, left-out line and tail
    std::size_t after_head_lines_ = 0;
    std::size_t after_head_bytes_ = 0;
    // The most recent lines after the head, at most keep_ bytes of them: ring_ from ring_from_,
    // each line's length in ring_lengths_.
    std::string ring_;
    std::size_t ring_from_ = 0;
    std::deque<std::size_t> ring_lengths_;
    bool failed_ = false;
};

} // namespace platform::posix
