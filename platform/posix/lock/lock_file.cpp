#include "lock_file.h"

#include "log_location.h"
#include "own_directory.h"
#include "path_words.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// The holder's note: "PID PROGRAM\n". A program's name is short; more is no note of ours.
constexpr std::size_t NOTE_LIMIT = 256;

// Only a regular file of the process's own user, linked once, is the lock: another user who
// could write the directory (root, or the directory's owner under sudo) could otherwise turn
// the lock onto a file of their choosing.
bool own_regular_file(const struct stat& info) {
    return S_ISREG(info.st_mode) && owned_by_user(info) && info.st_nlink == 1;
}

bool process_lives(long process) {
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

// The holder as the note names it; a note being written, cut short or left by a session that
// crashed gives no process.
LockHolder read_holder(int fd) {
    char text[NOTE_LIMIT];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    LockHolder holder;
    if (got <= 0 || static_cast<std::size_t>(got) >= sizeof text) {
        return holder;
    }
    const std::string note(text, static_cast<std::size_t>(got));
    const std::size_t blank = note.find(' ');
    if (blank == std::string::npos || note.back() != '\n' ||
        note.find_first_not_of("0123456789") != blank || blank == 0 || blank > 9) {
        return holder;
    }
    const long process = std::strtol(note.substr(0, blank).c_str(), nullptr, 10);
    if (process_lives(process)) {
        holder.process = process;
        holder.program = note.substr(blank + 1, note.size() - blank - 2);
    }
    return holder;
}

void write_note(int fd, std::string_view program) {
    const std::string note = std::to_string(::getpid()) + " " + std::string(program) + "\n";
    // The note only tells a refused start whom it met; a lock without it is a lock all the same.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, note.data(), note.size(), 0) < 0) {
        static_cast<void>(::ftruncate(fd, 0));
    }
}

// The lock file, opened without following a link; a thing other than a file of the player's
// own at its name is left alone.
OwnedDescriptor open_lock_file(int directory, const std::string& path, std::string& problem) {
    struct stat info {};
    if (::fstatat(directory, LOCK_FILE_NAME, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !own_regular_file(info)) {
        problem = quoted(path) + " is not a file of the player's own";
        return OwnedDescriptor();
    }
    // O_NONBLOCK: no open may wait, should a FIFO come in between the look and the open.
    constexpr int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    OwnedDescriptor fd(::openat(directory, LOCK_FILE_NAME, flags, 0600));
    if (!fd.is_open()) {
        problem = quoted(path) +
                  (errno == ELOOP ? " is a link, not followed"
                                  : " can't be opened (" + std::string(std::strerror(errno)) + ")");
        return fd;
    }
    if (::fstat(fd.get(), &info) != 0 || !own_regular_file(info)) {
        problem = quoted(path) + " is not a file of the player's own";
        return OwnedDescriptor();
    }
    return fd;
}

} // namespace

std::optional<std::string> lock_directory(const char* xdg_runtime_dir, const char* xdg_state_home,
                                          const char* home) {
    if (xdg_runtime_dir != nullptr && xdg_runtime_dir[0] == '/') {
        return std::string(xdg_runtime_dir) + "/rerazoz";
    }
    return log_directory(xdg_state_home, home);
}

std::optional<std::string> lock_directory() {
    return lock_directory(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_STATE_HOME"),
                          std::getenv("HOME"));
}

SessionLockFile::SessionLockFile(const std::string& directory, std::string_view program)
    : path_(directory + "/" + LOCK_FILE_NAME) {
    const OwnedDescriptor dir = open_own_directory(directory, problem_);
    if (!dir.is_open()) {
        return;
    }
    OwnedDescriptor fd = open_lock_file(dir.get(), path_, problem_);
    if (!fd.is_open()) {
        return;
    }
    int result = 0;
    while ((result = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        write_note(fd.get(), program);
        fd_ = std::move(fd);
        state_ = LockState::held;
    } else if (errno == EWOULDBLOCK) {
        holder_ = read_holder(fd.get());
        state_ = LockState::taken;
    } else {
        problem_ = quoted(path_) + " can't be locked (" + std::strerror(errno) + ")";
    }
}

SessionLockFile::~SessionLockFile() {
    if (fd_.is_open()) {
        static_cast<void>(::ftruncate(fd_.get(), 0));
    }
}

} // namespace platform::posix
