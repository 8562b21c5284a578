// Reading a whole regular file, the one way every part of the POSIX layer does it.
#pragma once

#include "owned_descriptor.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace platform::posix {

enum class FileRead {
    read,        // `content` holds every byte of the file
    unopened,    // open() failed; errno tells why
    not_regular, // a directory, a FIFO, a device: nothing is read from it
    too_large,   // more than the caller's limit
    failed,      // fstat() or read() failed
};

// Opens `path` for reading the way read_regular_file does; the result is not open when that
// failed, errno telling why.
OwnedDescriptor open_for_reading(const std::string& path);

// Reads the whole file at `path` into `content` and its status into `info`. The open does not
// block (a FIFO without a writer must not hang the launcher), gives the descriptor to no child
// and never makes a terminal the controlling one. Only regular files are read; one read more
// than the file's size shows its end, so a file that grows while it is read is still read whole.
// `content` is empty unless the result is `read`. std::bad_alloc may leave here.
FileRead read_regular_file(const std::string& path, std::string& content, struct stat& info,
                           std::size_t max_bytes = static_cast<std::size_t>(-1));

// The same on a descriptor opened for reading by the caller (with flags of its own), which
// stays open; the result is never `unopened`.
FileRead read_regular_descriptor(int fd, std::string& content, struct stat& info,
                                 std::size_t max_bytes = static_cast<std::size_t>(-1));

} // namespace platform::posix
