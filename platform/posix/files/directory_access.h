// Who may add names to a directory: the answer behind the check of a current directory that
// the launcher would take as the install root for want of one from the registry.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::posix {

// The name under which Linux keeps a file's access ACL as an extended attribute.
inline constexpr const char* ACCESS_ACL_ATTRIBUTE = "system.posix_acl_access";

// Whether the access ACL `acl` (the attribute's value as the kernel gives it: a version word 2,
// then entries of tag, permissions and id, little-endian) lets anyone besides `player`, root
// and the owning group write: a named user other than those two, or a named group, with the
// write permission that the mask entry (where there is one) leaves. A value that doesn't read
// as an ACL counts as one that does.
bool acl_lets_others_write(std::string_view acl, uid_t player);

// Whether a directory (status `info`, access ACL `acl`, empty where it has none) is one that
// others than `player` could have filled: it belongs to a user who is neither the player nor
// root (for root, to anyone but root), everyone may write it (sticky or not, the player's own
// too), or its ACL lets another user or group write it. A directory that its owning group may
// write (an install players share) is not.
bool others_could_fill(const struct stat& info, std::string_view acl, uid_t player);

// Reads the access ACL of the directory that `fd` holds (O_PATH) into `acl`: empty where it has
// none or the file system keeps none. False when it can't be read.
bool read_access_acl(int fd, std::string& acl);

} // namespace platform::posix
