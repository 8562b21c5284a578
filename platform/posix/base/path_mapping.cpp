#include "path_mapping.h"

#include "directory_entries.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace platform::posix {

namespace {

struct NameSpan {
    std::size_t offset;
    std::size_t length;
};

bool entry_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The names of `path` between its slashes; runs of slashes separate like one.
std::vector<NameSpan> name_spans(const std::string& path) {
    std::vector<NameSpan> names;
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t start = path.find_first_not_of('/', pos);
        if (start == std::string::npos) {
            break;
        }
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        names.push_back({start, end - start});
        pos = end;
    }
    return names;
}

bool is_dot_name(std::string_view name) {
    return name == "." || name == "..";
}

} // namespace

std::string slashed_path(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return slashed;
}

std::string native_path(const std::string& path) {
    std::string native = slashed_path(path);
    if (native.empty() || entry_exists(native)) {
        return native;
    }
    const std::vector<NameSpan> names = name_spans(native);
    auto prefix_through = [&](std::size_t i) {
        return native.substr(0, names[i].offset + names[i].length);
    };
    // The common miss is a file about to be created in a directory that exists, so the
    // longest prefix that exists as given is sought from the end.
    std::size_t first_missing = names.empty() ? 0 : names.size() - 1;
    while (first_missing > 0 && !entry_exists(prefix_through(first_missing - 1))) {
        --first_missing;
    }
    for (std::size_t i = first_missing; i < names.size(); ++i) {
        const std::string_view name(native.data() + names[i].offset, names[i].length);
        if (i > first_missing && entry_exists(prefix_through(i))) {
            continue;
        }
        if (is_dot_name(name)) {
            break;
        }
        const std::vector<std::string> matches =
            entries_ignoring_case(native.substr(0, names[i].offset), name);
        if (matches.empty()) {
            // Nothing below a missing name can exist: the rest stays as given.
            break;
        }
        // ASCII case folding keeps the length, so the spans of later names stay valid.
        native.replace(names[i].offset, names[i].length, matches.front());
    }
    return native;
}

} // namespace platform::posix
