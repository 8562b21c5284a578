#include "wine_drives.h"

#include "ascii_case.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace platform::posix {
namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The directory that a drive link leads to, every link on the way resolved.
std::optional<std::string> drive_directory(const std::string& link) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(link.c_str(), nullptr),
                                                           &std::free);
    struct stat info {};
    if (!real || ::stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return std::string(real.get());
}

} // namespace

std::optional<std::string> wine_drive_path(const std::string& prefix,
                                           std::string_view windows_path) {
    const unsigned letter = windows_path.empty() ? 0 : fold_ascii_case(windows_path[0]);
    if (letter < 'a' || letter > 'z' || windows_path.size() < 2 || windows_path[1] != ':' ||
        (windows_path.size() > 2 && !is_separator(windows_path[2]))) {
        return std::nullopt;
    }
    const std::string link = prefix + "/dosdevices/" + static_cast<char>(letter) + ":";
    std::optional<std::string> path = drive_directory(link);
    if (!path) {
        return std::nullopt;
    }
    // The drive's directory is "/" for Z: and has no slash at its end otherwise.
    if (path->ends_with('/')) {
        path->pop_back();
    }
    for (const char c : windows_path.substr(2)) {
        *path += is_separator(c) ? '/' : c;
    }
    if (path->empty()) {
        path->push_back('/');
    }
    return path;
}

} // namespace platform::posix
