#include "own_directory.h"

#include "held_directory.h"
#include "path_words.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// A directory is made only inside one of the process's own user: root with another player's
// HOME would otherwise leave a ~/.local of root's in that player's home, which the player's
// own programs could then not write.
bool make_directory(const std::string& path, std::string& problem) {
    const std::string parent = parent_of(path);
    struct stat holder {};
    if (::stat(parent.c_str(), &holder) != 0 || !owned_by_user(holder)) {
        problem = quoted(parent) + " belongs to another user";
        return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = path_failure(path, "can't be made", errno);
        return false;
    }
    return true;
}

// The directories above the wanted one, made where missing: a fresh home has no ~/.local/state.
bool make_parents(const std::string& directory, std::string& problem) {
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        const std::string path = directory.substr(0, slash);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            continue;
        }
        if (errno != ENOENT) {
            problem = path_failure(path, "can't be made", errno);
            return false;
        }
        if (!make_directory(path, problem)) {
            return false;
        }
    }
    return true;
}

// The directory, opened without following a link at its own name, made where missing.
OwnedDescriptor open_or_make(const std::string& directory, std::string& problem) {
    const std::string parent_path = parent_of(directory);
    const OwnedDescriptor parent(::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.is_open()) {
        problem = path_failure(parent_path, "can't be opened", errno);
        return OwnedDescriptor();
    }
    const std::string name = last_name(directory);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    OwnedDescriptor opened(::openat(parent.get(), name.c_str(), flags));
    if (!opened.is_open() && errno == ENOENT) {
        struct stat holder {};
        if (::fstat(parent.get(), &holder) != 0 || !owned_by_user(holder)) {
            problem = quoted(parent_path) + " belongs to another user";
            return OwnedDescriptor();
        }
        if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = path_failure(directory, "can't be made", errno);
            return OwnedDescriptor();
        }
        opened = OwnedDescriptor(::openat(parent.get(), name.c_str(), flags));
    }
    if (!opened.is_open()) {
        problem = errno == ELOOP || errno == ENOTDIR
                      ? quoted(directory) + " is not a directory (a link or a file)"
                      : path_failure(directory, "can't be opened", errno);
    }
    return opened;
}

} // namespace

OwnedDescriptor open_own_directory(const std::string& directory, std::string& problem) {
    if (!make_parents(directory, problem)) {
        return OwnedDescriptor();
    }
    OwnedDescriptor opened = open_or_make(directory, problem);
    if (!opened.is_open()) {
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0 || !owned_by_user(info)) {
        problem = quoted(directory) + " belongs to another user";
        return OwnedDescriptor();
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        problem = quoted(directory) + " can be written by other users";
        return OwnedDescriptor();
    }
    return opened;
}

} // namespace platform::posix
