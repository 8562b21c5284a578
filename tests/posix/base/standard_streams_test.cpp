// The standard streams made whole at start-up: each closed one of 0, 1 and 2 becomes /dev/null
// (read-only 0, write-only 1 and 2, inherited by children), and an open one stays as it is.
#include "standard_streams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

bool identity_of(int fd, Identity& identity) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return false;
    }
    identity = {st.st_dev, st.st_ino};
    return true;
}

// In a child process, so the test's own streams stay: closes `closed`, fills, and exits with a
// bit set for each descriptor that is not what it should be.
int fill_in_a_child(const std::vector<int>& closed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        Identity null_device;
        Identity before[3];
        for (int fd = 0; fd < 3; ++fd) {
            identity_of(fd, before[fd]);
        }
        for (const int fd : closed) {
            ::close(fd);
        }
        const bool filled = platform::posix::fill_closed_standard_streams();
        int wrong = filled ? 0 : 8;
        const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null_fd < 0 || !identity_of(null_fd, null_device)) {
            ::_exit(16);
        }
        for (int fd = 0; fd < 3; ++fd) {
            const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
            Identity now;
            const int flags = ::fcntl(fd, F_GETFL);
            const int fd_flags = ::fcntl(fd, F_GETFD);
            const int mode = fd == 0 ? O_RDONLY : O_WRONLY;
            const bool right = identity_of(fd, now) && fd_flags >= 0 &&
                               (fd_flags & FD_CLOEXEC) == 0 &&
                               (was_closed ? now == null_device && (flags & O_ACCMODE) == mode
                                           : now == before[fd]);
            if (!right) {
                wrong |= 1 << fd;
            }
        }
        ::_exit(wrong);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(StandardStreams, EachClosedOneBecomesDevNullAndOpenOnesStay) {
    const std::vector<std::vector<int>> cases = {{},     {0},    {1},    {2},
                                                 {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        std::string name;
        for (const int fd : closed) {
            name += std::to_string(fd) + " ";
        }
        EXPECT_EQ(fill_in_a_child(closed), 0) << "closed: " << name
                                              << "(bits: 1, 2, 4 a wrong descriptor 0, 1, 2; "
                                                 "8 reported unfilled)";
    }
}

} // namespace
