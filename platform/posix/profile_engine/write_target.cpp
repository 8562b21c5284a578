#include "write_target.h"

#include "held_directory.h"

#include <cerrno>
#include <fcntl.h>

namespace profile_engine {

using platform::posix::Held;
using platform::posix::Hop;
using platform::posix::OwnedDescriptor;

TargetOpened open_write_target(const std::string& file, WriteTarget& target) {
    std::string path = file;
    int links_left = platform::posix::MAX_LINKS;
    for (bool through_link = false;; through_link = true) {
        target.directory_path = platform::posix::parent_of(path);
        target.name = platform::posix::last_name(path);
        switch (
            platform::posix::open_directory(target.directory_path, target.directory, links_left)) {
        case Held::opened:
            break;
        case Held::foreign_link:
            return TargetOpened::foreign_link;
        case Held::failed:
            return TargetOpened::failed;
        }
        target.file =
            OwnedDescriptor(::openat(target.directory.get(), target.name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (target.file.is_open()) {
            return TargetOpened::opened;
        }
        if (errno == ENOENT) {
            // Through a link, a missing file is a dangling link, which a write doesn't create.
            return through_link ? TargetOpened::failed : TargetOpened::missing;
        }
        // O_NOFOLLOW fails with ELOOP on a final link.
        if (errno != ELOOP || links_left <= 0) {
            return TargetOpened::failed;
        }
        --links_left;
        switch (platform::posix::follow_link_at(target.directory.get(), target.directory_path,
                                                target.name, path)) {
        case Hop::next:
            break;
        case Hop::foreign:
            return TargetOpened::foreign_link;
        case Hop::not_a_link:
        case Hop::failed:
            return TargetOpened::failed;
        }
    }
}

} // namespace profile_engine
