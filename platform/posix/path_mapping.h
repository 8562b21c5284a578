// Where a launcher path meets the Linux file system.
#pragma once

#include <string>

// Turns a launcher path (Windows form: backslashes, names in any case) into a native path:
// every backslash becomes '/', and each name that does not exist with that exact case is
// replaced by an existing entry of its directory whose name matches without regard to
// ASCII case. A name with no such entry (a file about to be created) stays as given.
// Relative paths stay relative to the current directory.
std::string native_path(const std::string& path);
