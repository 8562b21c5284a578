#include "log_file.h"

#include "held_directory.h"
#include "session_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// Two launchers that start at the same moment can each move the other's new file aside
// before creating their own; a few tries settle it.
constexpr int CREATE_TRIES = 4;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string failure(const std::string& path, const char* what, int error) {
    return quoted(path) + " " + what + " (" + std::strerror(error) + ")";
}

bool mine(const struct stat& info) {
    return info.st_uid == ::geteuid();
}

// A directory is made only inside one of the process's own user: root with another player's
// HOME would otherwise leave a ~/.local of root's in that player's home, which the player's
// own programs could then not write.
bool make_directory(const std::string& path, std::string& problem) {
    const std::string parent = parent_of(path);
    struct stat holder {};
    if (::stat(parent.c_str(), &holder) != 0 || !mine(holder)) {
        problem = quoted(parent) + " belongs to another user";
        return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = failure(path, "can't be made", errno);
        return false;
    }
    return true;
}

// The directories above the log's, made where missing: a fresh home has no ~/.local/state.
bool make_parents(const std::string& directory, std::string& problem) {
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        const std::string path = directory.substr(0, slash);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            continue;
        }
        if (errno != ENOENT) {
            problem = failure(path, "can't be made", errno);
            return false;
        }
        if (!make_directory(path, problem)) {
            return false;
        }
    }
    return true;
}

// The log's directory, opened without following a link at its own name.
OwnedDescriptor open_directory(const std::string& directory, std::string& problem) {
    const std::string parent_path = parent_of(directory);
    const OwnedDescriptor parent(::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.is_open()) {
        problem = failure(parent_path, "can't be opened", errno);
        return OwnedDescriptor();
    }
    const std::string name = last_name(directory);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    OwnedDescriptor opened(::openat(parent.get(), name.c_str(), flags));
    if (!opened.is_open() && errno == ENOENT) {
        struct stat holder {};
        if (::fstat(parent.get(), &holder) != 0 || !mine(holder)) {
            problem = quoted(parent_path) + " belongs to another user";
            return OwnedDescriptor();
        }
        if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = failure(directory, "can't be made", errno);
            return OwnedDescriptor();
        }
        opened = OwnedDescriptor(::openat(parent.get(), name.c_str(), flags));
    }
    if (!opened.is_open()) {
        problem = errno == ELOOP || errno == ENOTDIR
                      ? quoted(directory) + " is not a directory (a link or a file)"
                      : failure(directory, "can't be opened", errno);
        return OwnedDescriptor();
    }
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0 || !mine(info)) {
        problem = quoted(directory) + " belongs to another user";
        return OwnedDescriptor();
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = quoted(directory) + " can be written by other users";
        return OwnedDescriptor();
    }
    return opened;
}

enum class Entry { missing, own_file, other };

Entry entry_at(int directory, const char* name) {
    struct stat info {};
    if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Entry::missing : Entry::other;
    }
    return S_ISREG(info.st_mode) && mine(info) ? Entry::own_file : Entry::other;
}

// The last session's log moved to the previous session's name, when there is one.
bool keep_previous(int directory, const std::string& path, std::string& problem) {
    const Entry log = entry_at(directory, LOG_FILE_NAME);
    if (log == Entry::missing) {
        return true;
    }
    const Entry previous = entry_at(directory, PREVIOUS_LOG_FILE_NAME);
    if (log == Entry::other || previous == Entry::other) {
        const std::string odd = log == Entry::other ? LOG_FILE_NAME : PREVIOUS_LOG_FILE_NAME;
        problem = quoted(path + "/" + odd) + " is not a file of the player's own";
        return false;
    }
    if (::renameat(directory, LOG_FILE_NAME, directory, PREVIOUS_LOG_FILE_NAME) != 0 &&
        errno != ENOENT) {
        problem = failure(path + "/" + LOG_FILE_NAME, "can't be renamed", errno);
        return false;
    }
    return true;
}

} // namespace

bool open_log_file(const std::string& directory, OwnedDescriptor& fd, std::string& path,
                   std::string& problem) {
    if (!make_parents(directory, problem)) {
        return false;
    }
    const OwnedDescriptor dir = open_directory(directory, problem);
    if (!dir.is_open()) {
        return false;
    }
    const std::string file = directory + "/" + LOG_FILE_NAME;
    // O_NONBLOCK as well: nothing but a new regular file is ever opened, but should that ever
    // change, an open must not wait for a FIFO's reader.
    constexpr int flags =
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < CREATE_TRIES; ++attempt) {
        if (!keep_previous(dir.get(), directory, problem)) {
            return false;
        }
        OwnedDescriptor created(::openat(dir.get(), LOG_FILE_NAME, flags, 0600));
        if (!created.is_open()) {
            if (errno == EEXIST) {
                continue;
            }
            problem = failure(file, "can't be made", errno);
            return false;
        }
        fd = std::move(created);
        path = file;
        return true;
    }
    problem = quoted(file) + " is being made by another launcher at the same time";
    return false;
}

} // namespace platform::posix
