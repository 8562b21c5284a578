// Reading a text file one line at a time, so that a file of any size costs the memory of its
// longest line rather than of the whole file.
#pragma once

#include "whole_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

// A source of lines, each without the '\n' that ends it; the text after the last '\n', if
// any, is a line too. A line stays valid until the next call.
class LineSource {
  public:
    virtual ~LineSource() = default;
    // Puts the next line into `line`; false at the end, leaving `line` alone.
    virtual bool next_line(std::string_view& line) = 0;
};

// The lines of text already in memory, which must outlive the source.
class TextLines final : public LineSource {
  public:
    explicit TextLines(std::string_view text) : text_(text) {}
    bool next_line(std::string_view& line) override;

  private:
    std::string_view text_;
    std::size_t at_{0};
};

// The lines of a regular file, read through a descriptor that the caller opened and keeps
// open, with the rules of read_regular_descriptor: no other kind of file is read, and more
// than `max_bytes` ends the lines early. status() tells whether the lines given were the
// whole file: only `read` says so, and then only once next_line has answered false.
//
// A line longer than `max_line` bytes is given as its first `max_line` bytes; the rest of it
// is read and searched for its end but not kept, so that a file of one endless line (or of
// nothing but NUL bytes) costs `max_line` bytes of memory and one pass over the file.
class FileLines final : public LineSource {
  public:
    // `chunk` is how much is asked of each read; tests make it small to cut lines apart.
    FileLines(int fd, std::size_t max_bytes, std::size_t max_line, std::size_t chunk = 64 * 1024);
    bool next_line(std::string_view& line) override;
    FileRead status() const { return status_; }
    // How many bytes have been searched for a line end so far: each byte read once.
    std::size_t scanned() const { return scanned_; }

  private:
    const char* find_line_end();
    void read_more();

    int fd_;
    std::size_t max_bytes_;
    std::size_t max_line_;
    std::size_t chunk_;
    std::size_t file_size_{0}; // as fstat told it, to size the buffer for a file of one line
    std::size_t total_{0};     // bytes read so far
    std::size_t scanned_{0};
    std::string buffer_;
    std::size_t start_{0};    // where the unread part of the buffer begins
    std::size_t searched_{0}; // from start_ to here holds no line end
    std::size_t end_{0};      // where the unread part ends
    bool at_end_{false};      // no more to read: the end of the file, or a failure
    FileRead status_{FileRead::read};
};

} // namespace platform::posix
