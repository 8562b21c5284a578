// Which file a write goes to, and who may point a write elsewhere: the symbolic links that a
// write follows, and the one it won't.
#pragma once

#include "owned_descriptor.h"

#include <string>

namespace profile_engine {

enum class TargetOpened {
    opened,       // `file` reads the regular file or whatever else stands at the target
    missing,      // nothing at the file itself (not through a link): the write creates it
    foreign_link, // a link on the way belongs to another user, in a directory others can write
    failed,       // a dangling link, a loop, no permission or any other failure
};

// Where a write goes: a name, which is itself no link, in a directory held open. Every step of
// the write (the owner check, the new version made, named and renamed, the file opened again)
// acts on that directory by its descriptor, so a directory or link another user swaps in
// meanwhile is never written.
struct WriteTarget {
    platform::posix::OwnedDescriptor directory; // O_PATH
    std::string directory_path;                 // for names beside the file and for messages
    std::string name;
    platform::posix::OwnedDescriptor file; // open for reading when `opened`
};

// Opens for reading the file that a write of `file` goes to: `file` itself, or the end of its
// chain of symbolic links, each link resolved from the directory that holds it. The write
// renames over the target's name or opens it again without following links, so a link put
// there meanwhile is replaced or refused, never followed.
//
// A link on the way, in place of the file or of the directory that holds it, is followed under
// the rule of platform::posix::follow_link_at: in a directory that others than its owner can
// write, only when it belongs to the writer or to the directory's owner.
TargetOpened open_write_target(const std::string& file, WriteTarget& target);

} // namespace profile_engine
