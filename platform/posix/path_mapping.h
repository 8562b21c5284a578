// Where a launcher path meets the Linux file system.
#pragma once

#include <string>

// Turns a launcher path (Windows form: backslashes, names in any case) into a native path:
// every backslash becomes '/', and each name that does not exist with that exact case is
// replaced by an existing entry of its directory whose name matches without regard to
// ASCII case. A name with no such entry (a file about to be created) stays as given.
// Relative paths stay relative to the current directory.
std::string native_path(const std::string& path);

// The launcher path with every backslash turned into '/' and nothing else changed. It is
// the native path whenever it names an existing entry, so a caller may try it first and
// ask native_path only when the file system has no such name: the answer is the same,
// without the check that native_path makes on every call.
std::string slashed_path(const std::string& path);
