#include "held_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {
namespace {

// The text of the link that `link` holds open (O_PATH), whose status is `info`.
bool link_text(int link, const struct stat& info, std::string& text) {
    // Some file systems give a link the size 0; the buffer then grows until the text fits.
    std::size_t size = static_cast<std::size_t>(info.st_size) + 1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        text.resize(size);
        const ssize_t got = ::readlinkat(link, "", text.data(), text.size());
        if (got < 0) {
            return false;
        }
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return true;
        }
        size *= 4;
    }
    return false;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string parent_of(const std::string& path) {
    const std::string whole = without_trailing_slashes(path);
    const std::size_t slash = whole.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    const std::size_t end = whole.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : whole.substr(0, end + 1);
}

std::string last_name(const std::string& path) {
    const std::string whole = without_trailing_slashes(path);
    if (whole == "/") {
        return "";
    }
    const std::size_t slash = whole.find_last_of('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

bool writable_by_others(const struct stat& directory) {
    return (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

Hop follow_link_at(int directory, const std::string& directory_path, const std::string& name,
                   std::string& path) {
    const OwnedDescriptor link(::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!link.is_open() || ::fstat(link.get(), &info) != 0) {
        return Hop::failed;
    }
    if (!S_ISLNK(info.st_mode)) {
        return Hop::not_a_link;
    }
    struct stat holder {};
    if (::fstat(directory, &holder) != 0) {
        return Hop::failed;
    }
    if (writable_by_others(holder) && info.st_uid != ::geteuid() && info.st_uid != holder.st_uid) {
        return Hop::foreign;
    }
    std::string text;
    if (!link_text(link.get(), info, text) || text.empty()) {
        return Hop::failed;
    }
    path = text.front() == '/' ? text : directory_path + "/" + text;
    return Hop::next;
}

Held open_directory(std::string path, OwnedDescriptor& fd, int& links_left) {
    constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    for (;;) {
        const std::string name = last_name(path);
        if (name.empty() || name == "." || name == "..") {
            fd = OwnedDescriptor(::open(path.c_str(), flags)); // no name that a link could take
            return fd.is_open() ? Held::opened : Held::failed;
        }
        const std::string holder_path = parent_of(path);
        const OwnedDescriptor holder(::open(holder_path.c_str(), flags));
        if (!holder.is_open()) {
            return Held::failed;
        }
        fd = OwnedDescriptor(::openat(holder.get(), name.c_str(), flags | O_NOFOLLOW));
        if (fd.is_open()) {
            return Held::opened;
        }
        // O_DIRECTORY with O_NOFOLLOW fails with ENOTDIR on a link as on a file.
        if (errno != ENOTDIR || links_left <= 0) {
            return Held::failed;
        }
        --links_left;
        switch (follow_link_at(holder.get(), holder_path, name, path)) {
        case Hop::next:
            break;
        case Hop::foreign:
            return Held::foreign_link;
        case Hop::not_a_link:
        case Hop::failed:
            return Held::failed;
        }
    }
}

} // namespace platform::posix
