// What a new version of a file must carry over from the old one, so that replacing the file
// changes nothing but its bytes for anyone who uses it.
#pragma once

#include <string>
#include <sys/stat.h>

namespace profile_engine {

// Gives the new, still empty version `fresh` the owner, group, mode and extended attributes
// (POSIX ACLs among them) of the old file `old` (status `old_info`), and takes from it every
// extended attribute that the old file lacks (a default ACL of the directory, inherited by
// every new file). True only when the new version then has exactly the old one's; false when
// anything can't be carried over (another owner without the privilege to keep it, a group
// the writer isn't a member of, an attribute the writer may not set or remove), and the new
// version must then not replace the old.
bool carry_over_attributes(int old, const struct stat& old_info, int fresh);

// Gives `fresh`, a new file that is to stand in `directory` where no file stood, the directory's
// owner and group when root creates it in a directory that isn't root's: one run of the game
// under sudo must not leave the player's install with a profile file the player can't write.
// Any other writer's file keeps the writer's, as every new file does. A file system that
// refuses the change (one with no owners of its own) leaves the file as it was made.
// `directory` holds the directory open.
void take_directory_owner(int fresh, int directory);

// Gives `fresh`, a new file that is to stand in `directory` where no file stood, the
// group-write bit when the directory's group may write the directory and the file has that
// group (a set-group-ID directory of an install that players share): the next player of the
// group must be able to write the file that the first one made. Never the other-write bit; a
// file whose access an ACL decides (one inherited from a default ACL) keeps what it was given.
void share_with_directory_group(int fresh, int directory);

} // namespace profile_engine
