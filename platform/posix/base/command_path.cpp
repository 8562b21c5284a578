#include "command_path.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

std::vector<std::string> path_directories() {
    std::string path;
    if (const char* value = std::getenv("PATH")) {
        path = value;
    } else {
        path.resize(::confstr(_CS_PATH, nullptr, 0));
        ::confstr(_CS_PATH, path.data(), path.size());
        path.resize(path.find('\0'));
    }
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        const std::string dir = path.substr(start, end - start);
        dirs.push_back(dir.empty() ? "." : dir);
        if (end == std::string::npos) {
            return dirs;
        }
        start = end + 1;
    }
}

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::optional<std::string> find_command(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return is_executable_file(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    for (const std::string& dir : path_directories()) {
        std::string path = dir.ends_with('/') ? dir + name : dir + '/' + name;
        if (is_executable_file(path)) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace platform::posix
