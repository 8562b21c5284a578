#include "standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace platform::posix {

namespace {

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// /dev/null on the closed `fd`. The descriptor is the process's standard stream from now on,
// inherited by every child: it is never closed, and not close-on-exec.
bool fill(int fd) {
    int opened = -1;
    do {
        opened = ::open("/dev/null", (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        return false;
    }
    if (opened == fd) {
        return true;
    }
    // A lower standard stream that could not be filled took the number: it is closed again.
    const bool moved = ::dup2(opened, fd) == fd;
    ::close(opened);
    return moved;
}

} // namespace

bool fill_closed_standard_streams() {
    bool all = true;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!is_open(fd) && !fill(fd)) {
            all = false;
        }
    }
    return all;
}

} // namespace platform::posix
