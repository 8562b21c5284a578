// The directories the launcher enters (the base directory before every child), each held open
// from the first time it is looked at or entered: every later entry goes into that directory
// by its descriptor, so renaming it away and putting a link or another directory in its place
// changes nothing, as on Windows, where a process's current directory can't be renamed.
#pragma once

#include <string>

namespace platform::posix {

// The directory held for the launcher path `dir`, opened now the first time (`first` is then
// true): its links followed as a write follows them (open_directory), its name as given, else
// mapped (as_given_then_mapped). -1 where it can't be opened; nothing is held then, and the
// next call tries again. A relative path names another directory from each current directory:
// it is opened afresh on every call and never held.
int entered_directory(const std::string& dir, bool& first);

// Whether the directory that `fd` holds has been removed since it was opened.
bool directory_removed(int fd);

} // namespace platform::posix
