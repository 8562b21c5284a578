// Finding a program as a shell does from its name: along PATH.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// The directories of PATH in order, an empty element meaning the current directory; the
// system's default search path when PATH is not set, as execvp takes it.
std::vector<std::string> path_directories();

// True for a regular file that the process may execute.
bool is_executable_file(const std::string& path);

// The program that `name` names: a name holding a slash is a path (a relative one from the
// current directory), any other is looked up along PATH, as a shell would, with no search of
// the current directory first. Nothing when that gives no regular file that the process may
// execute.
std::optional<std::string> find_command(const std::string& name);

} // namespace platform::posix
