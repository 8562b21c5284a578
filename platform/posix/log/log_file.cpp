#include "log_file.h"

#include "own_directory.h"
#include "path_words.h"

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

enum class Entry { missing, own_file, other };

Entry entry_at(int directory, const char* name) {
    struct stat info {};
    if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Entry::missing : Entry::other;
    }
    return S_ISREG(info.st_mode) && owned_by_user(info) ? Entry::own_file : Entry::other;
}

// The last run's log moved to the previous run's name, when there is one.
bool keep_previous(int directory, const std::string& path, std::string_view name,
                   std::string& problem) {
    const std::string log_name = log_file_name(name);
    const std::string previous_name = previous_log_file_name(name);
    const Entry log = entry_at(directory, log_name.c_str());
    if (log == Entry::missing) {
        return true;
    }
    const Entry previous = entry_at(directory, previous_name.c_str());
    if (log == Entry::other || previous == Entry::other) {
        const std::string& odd = log == Entry::other ? log_name : previous_name;
        problem = quoted(path + "/" + odd) + " is not a file of the player's own";
        return false;
    }
    if (::renameat(directory, log_name.c_str(), directory, previous_name.c_str()) != 0 &&
        errno != ENOENT) {
        problem = path_failure(path + "/" + log_name, "can't be renamed", errno);
        return false;
    }
    return true;
}

} // namespace

std::string log_file_name(std::string_view name) {
    return std::string(name) + ".log";
}

std::string previous_log_file_name(std::string_view name) {
    return std::string(name) + ".log.old";
}

bool open_log_file(const std::string& directory, std::string_view name, OwnedDescriptor& fd,
                   std::string& path, std::string& problem) {
    const OwnedDescriptor dir = open_own_directory(directory, problem);
    if (!dir.is_open()) {
        return false;
    }
    const std::string file_name = log_file_name(name);
    const std::string file = directory + "/" + file_name;
    // O_NONBLOCK as well: nothing but a new regular file is ever opened, but should that ever
    // change, an open must not wait for a FIFO's reader.
    constexpr int flags =
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < CREATE_TRIES; ++attempt) {
        if (!keep_previous(dir.get(), directory, name, problem)) {
            return false;
        }
        OwnedDescriptor created(::openat(dir.get(), file_name.c_str(), flags, 0600));
        if (!created.is_open()) {
            if (errno == EEXIST) {
                continue;
            }
            problem = path_failure(file, "can't be made", errno);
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
