#include "wine_drives.h"

#include "ascii_case.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace platform::posix {
namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The names of the part of a full Windows path after its drive, with "." and ".." resolved
// as Windows resolves them: ".." at the drive's root stays there.
std::vector<std::string_view> resolved_names(std::string_view rest) {
    std::vector<std::string_view> names;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) {
            ++end;
        }
        const std::string_view name = rest.substr(0, end);
        rest.remove_prefix(end == rest.size() ? end : end + 1);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
    }
    return names;
}

// The directory that a drive link leads to, every link on the way resolved.
std::optional<std::string> drive_directory(const std::string& link, DriveMiss& miss) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(link.c_str(), nullptr),
                                                           &std::free);
    struct stat info {};
    if (!real || ::stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        miss =
            ::lstat(link.c_str(), &info) == 0 ? DriveMiss::leads_nowhere : DriveMiss::no_such_drive;
        return std::nullopt;
    }
    return std::string(real.get());
}

} // namespace

bool names_a_drive(std::string_view windows_path) {
    const unsigned letter = windows_path.empty() ? 0 : fold_ascii_case(windows_path[0]);
    return letter >= 'a' && letter <= 'z' && windows_path.size() >= 2 && windows_path[1] == ':' &&
           (windows_path.size() == 2 || is_separator(windows_path[2]));
}

std::optional<std::string> wine_drive_path(const std::string& prefix, std::string_view windows_path,
                                           DriveMiss* miss) {
    DriveMiss ignored{};
    DriveMiss& why = miss != nullptr ? *miss : ignored;
    if (!names_a_drive(windows_path)) {
        why = DriveMiss::no_drive_letter;
        return std::nullopt;
    }
    const unsigned letter = fold_ascii_case(windows_path[0]);
    const std::string link = prefix + "/dosdevices/" + static_cast<char>(letter) + ":";
    std::optional<std::string> path = drive_directory(link, why);
    if (!path) {
        return std::nullopt;
    }
    // The drive's directory is "/" for Z: and has no slash at its end otherwise.
    if (path->ends_with('/')) {
        path->pop_back();
    }
    if (windows_path.size() > 2) {
        const std::vector<std::string_view> names = resolved_names(windows_path.substr(3));
        for (const std::string_view name : names) {
            *path += '/';
            path->append(name);
        }
        if (names.empty() || is_separator(windows_path.back())) {
            path->push_back('/');
        }
    }
    if (path->empty()) {
        path->push_back('/');
    }
    return path;
}

} // namespace platform::posix
