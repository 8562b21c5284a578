#include "own_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::posix {

namespace {

std::size_t line_ends(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Writes through a descriptor that never blocks (or a file, which takes all): as much as it
// takes now.
std::size_t write_what_it_takes(int fd, const char* data, std::size_t size) {
    std::size_t put = 0;
    while (put < size) {
        const ssize_t wrote = ::write(fd, data + put, size - put);
        if (wrote > 0) {
            put += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return put;
}

} // namespace

bool own_streams_are_one() {
    static const bool one = [] {
        const pid_t self = ::getpid();
        return ::syscall(SYS_kcmp, self, self, KCMP_FILE, STDOUT_FILENO, STDERR_FILENO) == 0;
    }();
    return one;
}

// A terminal or a pipe is opened again through /proc rather than made non-blocking in place:
// O_NONBLOCK belongs to the open file, which the launcher shares with the shell that started it
// (and with every child that inherited it), and a shell whose terminal suddenly gave EAGAIN
// would stop reading it. A regular file is never opened again, as a new open file would start
// at another offset than the player's redirection.
void OwnStream::choose_way() {
    struct stat info {};
    way_ = Way::plain;
    if (::fstat(fd_, &info) != 0) {
        return;
    }
    if (S_ISSOCK(info.st_mode)) {
        way_ = Way::socket;
        return;
    }
    if (!S_ISFIFO(info.st_mode) && !(S_ISCHR(info.st_mode) && ::isatty(fd_) == 1)) {
        return;
    }
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    reopened_ = OwnedDescriptor(::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (reopened_.is_open()) {
        way_ = Way::reopened;
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    way_ = flags >= 0 && (flags & O_NONBLOCK) != 0 ? Way::plain : Way::polled;
}

std::size_t OwnStream::put_once(const char* data, std::size_t size) {
    switch (way_) {
    case Way::unknown:
    case Way::plain:
        return write_what_it_takes(fd_, data, size);
    case Way::reopened:
        return write_what_it_takes(reopened_.get(), data, size);
    case Way::socket: {
        std::size_t put = 0;
        while (put < size) {
            const ssize_t sent = ::send(fd_, data + put, size - put, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent > 0) {
                put += static_cast<std::size_t>(sent);
            } else if (!(sent < 0 && errno == EINTR)) {
                break;
            }
        }
        return put;
    }
    case Way::polled:
        break;
    }
    // A write of PIPE_BUF bytes at the most into a pipe that poll finds writable doesn't block;
    // a terminal takes at least as much.
    std::size_t put = 0;
    while (put < size) {
        pollfd ready{fd_, POLLOUT, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) {
            break;
        }
        const ssize_t wrote = ::write(fd_, data + put, std::min<std::size_t>(size - put, PIPE_BUF));
        if (wrote <= 0) {
            break;
        }
        put += static_cast<std::size_t>(wrote);
    }
    return put;
}

std::size_t OwnStream::put(std::string_view bytes) {
    if (owes_line_end_) {
        if (put_once("\n", 1) != 1) {
            return 0;
        }
        owes_line_end_ = false;
        at_line_start_ = true;
    }
    const std::size_t put = put_once(bytes.data(), bytes.size());
    if (put > 0) {
        at_line_start_ = bytes[put - 1] == '\n';
    }
    return put;
}

std::size_t OwnStream::write(std::string_view bytes) {
    if (way_ == Way::unknown) {
        choose_way();
    }
    std::size_t dropped = 0;
    if (skipping_) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            return 0;
        }
        ++dropped;
        bytes.remove_prefix(end + 1);
        skipping_ = false;
    }
    if (bytes.empty()) {
        return dropped;
    }
    const std::size_t put = this->put(bytes);
    if (put == bytes.size()) {
        return dropped;
    }
    const std::string_view lost = bytes.substr(put);
    dropped += line_ends(lost);
    skipping_ = lost.back() != '\n';
    // The line the stream has begun won't be ended by its own bytes.
    owes_line_end_ = owes_line_end_ || !at_line_start_;
    return dropped;
}

} // namespace platform::posix
