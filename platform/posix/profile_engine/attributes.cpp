#include "attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace profile_engine {
namespace {

using Names = std::vector<std::string>;

// Calls `get(buffer, size)` (a listxattr or getxattr) until the answer fits; false on error.
// A file system without extended attributes has none.
template <typename Get> bool fetch(std::string& out, Get get, bool& unsupported) {
    unsupported = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) {
            unsupported = errno == ENOTSUP;
            return false;
        }
        out.resize(static_cast<std::size_t>(size));
        if (size == 0) {
            return true;
        }
        const ssize_t got = get(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) { // ERANGE: it grew in between; ask its size again
            return false;
        }
    }
    return false;
}

bool names_of(int fd, Names& names) {
    names.clear();
    std::string list;
    bool unsupported = false;
    if (!fetch(
            list, [fd](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, unsupported)) {
        return unsupported;
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool value_of(int fd, const std::string& name, std::string& value) {
    bool unsupported = false;
    return fetch(
        value, [fd, &name](char* b, std::size_t n) { return ::fgetxattr(fd, name.c_str(), b, n); },
        unsupported);
}

// Makes the extended attributes of `fresh` those of `old`.
bool copy_attributes(int old, const Names& wanted, int fresh) {
    Names present;
    if (!names_of(fresh, present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (!std::binary_search(wanted.begin(), wanted.end(), name) &&
            ::fremovexattr(fresh, name.c_str()) != 0) {
            return false;
        }
    }
    std::string value;
    for (const std::string& name : wanted) {
        if (!value_of(old, name, value) ||
            ::fsetxattr(fresh, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Whether `fresh` has exactly the extended attributes of `old`, named `wanted`, with the
// same values: a change of mode rewrites an access ACL, and is checked after.
bool same_attributes(int old, const Names& wanted, int fresh) {
    Names present;
    if (!names_of(fresh, present) || present != wanted) {
        return false;
    }
    std::string mine;
    std::string theirs;
    for (const std::string& name : wanted) {
        if (!value_of(old, name, theirs) || !value_of(fresh, name, mine) || mine != theirs) {
            return false;
        }
    }
    return true;
}

bool same_owner(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

} // namespace

bool carry_over_attributes(int old, const struct stat& old_info, int fresh) {
    // The owner first, as a change of owner clears set-user-ID and set-group-ID bits. An
    // unprivileged writer may keep its own user and give the file a group of its own; the
    // owner is changed only where it differs, as some file systems refuse every change.
    struct stat now {};
    if (::fstat(fresh, &now) != 0 ||
        (!same_owner(now, old_info) && ::fchown(fresh, old_info.st_uid, old_info.st_gid) != 0)) {
        return false;
    }
    Names wanted;
    if (!names_of(old, wanted) || !copy_attributes(old, wanted, fresh)) {
        return false;
    }
    if (::fchmod(fresh, old_info.st_mode & 07777) != 0) {
        return false;
    }
    // An unprivileged fchmod drops a set-group-ID bit silently, and rewrites an access ACL:
    // check what came of it all. Without attributes there is none that a mode could change.
    return ::fstat(fresh, &now) == 0 && same_owner(now, old_info) &&
           (now.st_mode & 07777) == (old_info.st_mode & 07777) &&
           (wanted.empty() || same_attributes(old, wanted, fresh));
}

void take_directory_owner(int fresh, int directory) {
    struct stat holder {};
    if (::geteuid() != 0 || ::fstat(directory, &holder) != 0 || holder.st_uid == 0) {
        return;
    }
    [[maybe_unused]] const int ignored = ::fchown(fresh, holder.st_uid, holder.st_gid);
}

void share_with_directory_group(int fresh, int directory) {
    struct stat holder {};
    struct stat made {};
    if (::fstat(directory, &holder) != 0 || (holder.st_mode & S_IWGRP) == 0 ||
        ::fstat(fresh, &made) != 0 || made.st_gid != holder.st_gid ||
        (made.st_mode & S_IWGRP) != 0) {
        return;
    }
    if (::fgetxattr(fresh, "system.posix_acl_access", nullptr, 0) >= 0) {
        return; // the group bits are the ACL's mask: the directory's default ACL decided
    }
    [[maybe_unused]] const int ignored = ::fchmod(fresh, (made.st_mode & 07777) | S_IWGRP);
}

} // namespace profile_engine
