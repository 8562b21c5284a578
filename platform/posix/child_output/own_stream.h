// The launcher's own standard output or error, as the place a child's bytes go on to: written
// without ever waiting, so that a slow or stopped terminal, or a reader that takes nothing,
// never holds up the drain of a child's pipe, and through it the child.
#pragma once

#include "owned_descriptor.h"

#include <cstddef>
#include <string_view>

namespace platform::posix {

// True when the launcher's standard output and error are one open file (a terminal, a pipe or
// a socket the shell or the desktop gave both), so that a child's two streams can share one
// pipe and reach it in the order the child wrote them. False where the kernel can't tell.
bool own_streams_are_one();

class OwnStream {
  public:
    // The stream on descriptor `fd` (1 or 2), looked at when the first bytes come.
    explicit OwnStream(int fd) : fd_(fd) {}
    OwnStream(const OwnStream&) = delete;
    OwnStream& operator=(const OwnStream&) = delete;

    // Writes `bytes` now, as much as the stream takes without waiting. What it doesn't take is
    // dropped, never held, in whole lines: the rest of a line cut short is dropped with it, and
    // the stream gets a line end before the next line it takes. Returns how many line ends were
    // dropped, each a line that the stream lost or has cut short.
    std::size_t write(std::string_view bytes);

  private:
    enum class Way {
        unknown,
        plain,    // a file or a device such as /dev/null, which takes every write at once
        socket,   // send(MSG_DONTWAIT)
        reopened, // a terminal or a pipe, opened again for a file of its own that won't block
        polled,   // the same where it can't be opened again: a write only where poll allows
    };

    void choose_way();
    // Writes what it can of `bytes` (after a line end where one is owed); how many of them went.
    std::size_t put(std::string_view bytes);
    std::size_t put_once(const char* data, std::size_t size);

    int fd_;
    Way way_ = Way::unknown;
    OwnedDescriptor reopened_;
    bool at_line_start_ = true;  // the stream's last byte was a line end, or it has none yet
    bool owes_line_end_ = false; // a line written in part: the stream's next byte is a '\n'
    bool skipping_ = false;      // the rest of a line that the stream lost is dropped too
};

} // namespace platform::posix
