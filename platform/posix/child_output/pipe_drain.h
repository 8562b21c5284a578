// A pipe read without ever waiting on it, cut into lines with a bound: what a child writes
// into it reaches whoever drains it as bytes (for a stream that takes them as they are) and as
// whole lines (for a log), and nothing the child writes, however much or however long, makes
// the reader hold more than one bounded line.
#pragma once

#include "owned_descriptor.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

// What a drain hands on, in the order the pipe gave it.
class DrainSink {
  public:
    virtual ~DrainSink() = default;
    // Bytes as they were read, lines not yet complete among them.
    virtual void take_bytes(std::string_view bytes) { static_cast<void>(bytes); }
    // One line without its '\n'. `left_out` counts the bytes beyond the drain's line bound
    // that were read and not kept; 0 for a line kept whole.
    virtual void take_line(std::string_view line, std::size_t left_out) = 0;
};

// Makes a pipe for a child to write into: the read end close-on-exec and non-blocking, the
// write end close-on-exec and blocking (a child's writes into a full pipe wait, as they would
// on a terminal). False, with errno set, when the kernel gave none.
bool make_drained_pipe(OwnedDescriptor& read_end, OwnedDescriptor& write_end);

class PipeDrain {
  public:
    // Drains `read_end` (non-blocking); lines are kept up to `line_limit` bytes.
    PipeDrain(OwnedDescriptor read_end, std::size_t line_limit);

    // The descriptor to poll, negative once the pipe has ended and is closed.
    int descriptor() const { return pipe_.get(); }

    // Reads what the pipe holds now, up to `budget` bytes, and hands it on. Returns false once
    // the pipe has ended (every writer gone, or a read that failed): the last line is then
    // handed on, and the pipe closed.
    bool read_available(DrainSink& sink, std::size_t budget);

    // Hands on the line begun and not ended, as a line: at the end of the child that wrote it,
    // or when the drain is given up.
    void finish_line(DrainSink& sink);

    // finish_line, then closes the pipe: its writers, if any are left, find no reader.
    void close(DrainSink& sink);

  private:
    void take(DrainSink& sink, std::string_view bytes);
    void keep_part(std::string_view part);

    OwnedDescriptor pipe_;
    std::size_t line_limit_;
    std::string line_;         // the line begun, up to line_limit_ bytes of it
    std::size_t left_out_ = 0; // the bytes of that line beyond the bound
    bool line_begun_ = false;  // a line has begun and not ended (it may be empty so far)
};

} // namespace platform::posix
