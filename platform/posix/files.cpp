// The current directory and the open test on Linux. Launcher paths reach the file system
// through as_given_then_mapped, so backslashes and Windows letter case are taken care of.
#include "directory_access.h"
#include "entered_directories.h"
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

namespace {

// A launcher directory as the player knows it: slashes, without its trailing separator.
std::string shown_directory(const std::string& dir) {
    std::string shown = posix::slashed_path(dir);
    while (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return shown;
}

// The directory held for `dir`; the trace names it once, when it is first held.
int held_directory(const std::string& dir) {
    bool first = false;
    const int fd = posix::entered_directory(dir, first);
    if (first && trace_enabled()) {
        write_trace_line("directory \"" + shown_directory(dir) +
                         "\" held open: entered as it is now, whatever is renamed or linked in "
                         "its place");
    }
    return fd;
}

} // namespace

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

// The directory is held open from this look on (entered_directory), so the directory that
// passed is the one that set_current_dir enters. Root's own world-writable directories are the
// machine's shared ones (/tmp, /var/tmp, /dev/shm), chosen by no one: a player who ran the
// launcher there with sudo would run what others left. A directory whose ACL can't be read
// counts as one that others may write.
bool dir_open_to_other_users(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    const int fd = held_directory(dir);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    std::string acl;
    return !posix::read_access_acl(fd, acl) || posix::others_could_fill(info, acl, ::geteuid());
}

// The launcher enters no directory but the base directory, the install root: one that can't be
// entered is the root that the registry named leading nowhere. A directory removed since it
// was first entered is not entered again (fchdir would still enter it, empty and beyond
// creating anything in it): the caller learns that it can't be entered, and no other
// directory that took its name is entered in its place.
bool set_current_dir(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    const int fd = held_directory(dir);
    if (fd < 0) {
        posix::note_unenterable_root(shown_directory(dir), errno);
        return false;
    }
    if (posix::directory_removed(fd)) {
        if (trace_enabled()) {
            write_trace_line("the directory \"" + posix::slashed_path(dir) +
                             "\" has been removed since it was entered");
        }
        posix::note_unenterable_root(shown_directory(dir), ENOENT);
        return false;
    }
    return ::fchdir(fd) == 0;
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
