// A directory of the player's own for the files a session keeps (its log, its lock): made where
// missing, and opened only when no one else can have put anything in it.
#pragma once

#include "owned_descriptor.h"

#include <string>

namespace platform::posix {

// Makes `directory` where it is missing (mode 0700, as are the missing directories above it)
// and opens it without following a link at its own name. The directory must belong to the
// process's effective user and be writable by no one else, and it is made only inside a
// directory of that user's own: a player running the launcher as root, with the environment of
// another player, gets nothing of root's among that player's files. An open descriptor on
// success; a closed one with `problem` saying why.
OwnedDescriptor open_own_directory(const std::string& directory, std::string& problem);

} // namespace platform::posix
