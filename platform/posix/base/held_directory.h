// A directory held open by a descriptor, so that a check of it and every step after it (a
// file made, linked, renamed or entered there) act on the one directory that was checked,
// whatever another user renames or links in its place meanwhile.
#pragma once

#include "owned_descriptor.h"

#include <string>
#include <sys/stat.h>

namespace platform::posix {

// As many links as Linux follows in one path.
inline constexpr int MAX_LINKS = 40;

// The directory that holds `path`, as a path ("." for a bare name, "/" at the top).
std::string parent_of(const std::string& path);

// The last name of `path`, trailing slashes ignored ("" for "/").
std::string last_name(const std::string& path);

// Whether others than the owner of a directory with this status may add names to it: its
// group or everyone may write it, sticky or not.
bool writable_by_others(const struct stat& directory);

enum class Hop {
    next,       // `path` now names what the link named
    not_a_link, // the name is no symbolic link
    foreign,    // a link another user could have planted: not followed
    failed,
};

// Follows the symbolic link `name` of the directory held by `directory` (whose path is
// `directory_path`) one step: `path` becomes the path it names. In a directory that others
// than its owner may write, a link is followed only when it belongs to the caller or to the
// directory's owner: anyone else could have put it there to turn the caller onto a file of
// its own (the rule Linux applies to sticky directories that everyone may write, applied to
// every directory others can write). The link and its directory are held open while the owner
// is checked and the text read, so a link put in its place meanwhile can't pass for it.
Hop follow_link_at(int directory, const std::string& directory_path, const std::string& name,
                   std::string& path);

enum class Held { opened, foreign_link, failed };

// Opens the directory `path` (O_PATH) into `fd`. Its last name may be a symbolic link, which
// is followed under the rule of follow_link_at, at most `links_left` times in all; links in
// the names before it are followed as the system follows them.
Held open_directory(std::string path, OwnedDescriptor& fd, int& links_left);

} // namespace platform::posix
