#include "entered_directories.h"

#include "held_directory.h"
#include "owned_descriptor.h"
#include "path_mapping.h"

#include <map>
#include <sys/stat.h>

namespace platform::posix {
namespace {

// The directories held so far, by their launcher path without its trailing separators. The
// launcher holds one or two (the base directory, the current directory it checked) for the
// whole run.
std::map<std::string, OwnedDescriptor> g_held;

// A relative path's directory, opened afresh and closed at the next call.
OwnedDescriptor g_relative;

std::string key_of(const std::string& dir) {
    std::string key = slashed_path(dir);
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

OwnedDescriptor open_mapped(const std::string& dir) {
    OwnedDescriptor fd;
    as_given_then_mapped(dir, [&fd](const std::string& path) {
        int links_left = MAX_LINKS;
        return open_directory(path, fd, links_left) == Held::opened;
    });
    return fd;
}

} // namespace

int entered_directory(const std::string& dir, bool& first) {
    first = false;
    const std::string key = key_of(dir);
    if (key.empty() || key.front() != '/') {
        g_relative = open_mapped(dir);
        return g_relative.get();
    }
    const auto held = g_held.find(key);
    if (held != g_held.end()) {
        return held->second.get();
    }
    OwnedDescriptor fd = open_mapped(dir);
    if (!fd.is_open()) {
        return -1;
    }
    first = true;
    return g_held.emplace(key, std::move(fd)).first->second.get();
}

bool directory_removed(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_nlink == 0;
}

} // namespace platform::posix
