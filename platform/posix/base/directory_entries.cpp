#include "directory_entries.h"

#include "ascii_case.h"

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace platform::posix {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

std::vector<std::string> entries_ignoring_case(const std::string& dir, std::string_view name) {
    return entries_ignoring_case(dir, std::vector<std::string>{std::string(name)});
}

std::vector<std::string> entries_ignoring_case(const std::string& dir,
                                               const std::vector<std::string>& names) {
    std::vector<std::string> matches;
    std::unique_ptr<DIR, DirCloser> stream(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!stream) {
        return matches;
    }
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view entry_name(entry->d_name);
        for (const std::string& name : names) {
            if (equal_ignoring_ascii_case(entry_name, name)) {
                matches.emplace_back(entry_name);
                break;
            }
        }
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace platform::posix
