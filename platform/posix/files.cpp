// The current directory and the open test on Linux. Launcher paths reach the file system
// through as_given_then_mapped, so backslashes and Windows letter case are taken care of.
#include "fault_texts.h"
#include "owned_descriptor.h"
#include "path_mapping.h"
#include "platform.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using posix::as_given_then_mapped;

// Empty when the current directory can't be named (it was removed, or a parent is not
// searchable): the caller then has no directory to fall back on, as with an empty root.
std::string get_current_dir() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Write permission for others, not an ACL entry, is what a directory such as /tmp has; a
// directory of the player's own that the player opened to everyone is the player's choice.
// Root's own such directories are the machine's shared ones (/tmp, /var/tmp, /dev/shm), chosen
// by no one: a player who ran the launcher there with sudo would run what others left.
bool dir_open_to_other_users(const std::string& dir) {
    struct stat info {};
    if (dir.empty() || ::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (info.st_mode & S_IWOTH) == 0) {
        return false;
    }
    const uid_t player = ::geteuid();
    return info.st_uid != player || player == 0;
}

// The launcher enters no directory but the base directory, the install root: one that can't be
// entered is the root that the registry named leading nowhere.
bool set_current_dir(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    int error = 0;
    std::string tried;
    const bool entered = as_given_then_mapped(dir, [&](const std::string& path) {
        tried = path;
        const bool ok = ::chdir(path.c_str()) == 0;
        error = errno;
        return ok;
    });
    if (!entered) {
        while (tried.size() > 1 && tried.ends_with('/')) {
            tried.pop_back();
        }
        posix::note_unenterable_root(tried, error);
    }
    return entered;
}

// O_NONBLOCK keeps a FIFO without a writer from blocking the open; a directory opens on
// Linux but not through CreateFileA on Windows, so it counts as not opening.
bool file_opens_for_reading(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    posix::OwnedDescriptor fd;
    as_given_then_mapped(path, [&fd](const std::string& native) {
        fd = posix::OwnedDescriptor(
            ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        return fd.is_open();
    });
    struct stat info {};
    return fd.is_open() && ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string file_fingerprint(const std::string& path) {
    struct stat info {};
    const bool found = !path.empty() && as_given_then_mapped(path, [&info](const std::string& p) {
        return ::stat(p.c_str(), &info) == 0;
    });
    if (!found) {
        return {};
    }
    // The change time moves with every write and with a rename over the file; the identity
    // tells a replaced file from the old one even within one tick of the clock.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

std::uint64_t monotonic_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

} // namespace platform
