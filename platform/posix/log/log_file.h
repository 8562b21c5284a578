// The opening of a session's log file: the player's own, new for each session, with the
// previous session's kept beside it.
#pragma once

#include "owned_descriptor.h"

#include <string>
#include <string_view>

namespace platform::posix {

// The file names of the log `name` ("session"): its own, and the previous run's.
std::string log_file_name(std::string_view name);
std::string previous_log_file_name(std::string_view name);

// Makes `directory` where it is missing (mode 0700, as are the missing directories above
// it), moves the log file `name` there to the previous run's name and creates a new one, open
// for writing; true with `fd` and `path` set on success, false with `problem` saying why.
//
// The log is only ever written through a file that this call has just created (O_EXCL), so a
// link, FIFO or any other file put at its name is never opened, let alone followed; such a
// thing at either name is left alone and the log refused. The directory must belong to the
// process's effective user and be writable by no one else, and it is made only inside a
// directory of that user's own: a player running the launcher as root, with the
// environment of another player, gets no log rather than root's files among that player's.
bool open_log_file(const std::string& directory, std::string_view name, OwnedDescriptor& fd,
                   std::string& path, std::string& problem);

} // namespace platform::posix
