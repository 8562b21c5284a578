/*
 * Adds one line to a size-bounded file, going through the descriptor of the checked directory:
 * look at the name, open it, check what was opened, empty it if full, then append.
 */
#include "refused_log.h"

#include "own_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

bool add_to_refused_log(const std::string& directory, std::string_view line, std::string& problem) {
    const OwnedDescriptor dir = open_own_directory(directory, problem);
    if (!dir.is_open()) {
        return false;
    }
    const std::string path = directory + "/" + REFUSED_LOG_FILE_NAME;
    // Should a FIFO take the name after the look, O_NONBLOCK keeps the open from waiting for a
    // reader.
    constexpr int flags =
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct stat info {};
    // The look before the open keeps a device or FIFO at the name from being opened at all.
    if (::fstatat(dir.get(), REFUSED_LOG_FILE_NAME, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
        problem = "\"" + path + "\" is not a file of the player's own";
        return false;
    }
    const OwnedDescriptor fd(::openat(dir.get(), REFUSED_LOG_FILE_NAME, flags, 0600));
    if (!fd.is_open()) {
        problem = "\"" + path + "\" can't be opened (" + std::strerror(errno) + ")";
        return false;
    }
    // Checked again on the descriptor, before anything is changed, because the name may have come
    // to mean another file since the look.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1) {
        problem = "\"" + path + "\" is not a file of the player's own";
        return false;
    }
    // A file of 65535 bytes still takes a whole line; the next call empties it, and O_APPEND then
    // writes from offset 0.
    if (static_cast<std::size_t>(info.st_size) >= REFUSED_LOG_LIMIT &&
        ::ftruncate(fd.get(), 0) != 0) {
        problem = "\"" + path + "\" can't be emptied (" + std::strerror(errno) + ")";
        return false;
    }
    std::string text(line);
    text += '\n';
    ssize_t put = 0;
    // EINTR means nothing was written, so trying again can't double the line.
    while ((put = ::write(fd.get(), text.data(), text.size())) < 0 && errno == EINTR) {
    }
    // A short write sets no errno, so ENOSPC is reported for it.
    if (put != static_cast<ssize_t>(text.size())) {
        problem =
            "\"" + path + "\" can't be written (" + std::strerror(put < 0 ? errno : ENOSPC) + ")";
        return false;
    }
    return true;
}

} // namespace platform::posix
