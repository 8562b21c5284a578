// The current directory and the open test on Linux. Launcher paths reach the file system
// only through native_path, so backslashes and Windows letter case are taken care of. Each
// call tries the path as given first (see slashed_path) and maps it only when that fails:
// where the name exists as given, the mapping would keep it.
#include "file_descriptor.h"
#include "path_mapping.h"
#include "platform.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

bool set_current_dir(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    const std::string slashed = slashed_path(dir);
    if (::chdir(slashed.c_str()) == 0) {
        return true;
    }
    const std::string native = native_path(dir);
    return native != slashed && ::chdir(native.c_str()) == 0;
}

// O_NONBLOCK keeps a FIFO without a writer from blocking the open; a directory opens on
// Linux but not through CreateFileA on Windows, so it counts as not opening.
bool file_opens_for_reading(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const std::string slashed = slashed_path(path);
    int opened = ::open(slashed.c_str(), flags);
    if (opened < 0) {
        const std::string native = native_path(path);
        opened = native != slashed ? ::open(native.c_str(), flags) : -1;
    }
    const FileDescriptor fd(opened);
    struct stat info {};
    return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace platform
