#include "whole_file.h"

#include "owned_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

OwnedDescriptor open_for_reading(const std::string& path) {
    return OwnedDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

FileRead read_regular_file(const std::string& path, std::string& content, struct stat& info,
                           std::size_t max_bytes) {
    content.clear();
    const OwnedDescriptor fd = open_for_reading(path);
    if (!fd.is_open()) {
        return FileRead::unopened;
    }
    return read_regular_descriptor(fd.get(), content, info, max_bytes);
}

FileRead read_regular_descriptor(int fd, std::string& content, struct stat& info,
                                 std::size_t max_bytes) {
    content.clear();
    if (::fstat(fd, &info) != 0) {
        return FileRead::failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRead::not_regular;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > max_bytes) {
        return FileRead::too_large;
    }
    // One byte more than the size, so that the end shows in the first pass.
    content.resize(size + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            content.resize(content.size() * 2);
        }
        const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            content.clear();
            return FileRead::failed;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
        if (used > max_bytes) {
            content.clear();
            return FileRead::too_large;
        }
        // All that fstat counted, and the byte beyond left unfilled: the read met the end, and
        // asking once more would only cost a system call to hear so.
        if (used == size && used < content.size()) {
            break;
        }
    }
    content.resize(used);
    return FileRead::read;
}

} // namespace platform::posix
