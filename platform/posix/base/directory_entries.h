// Looking up a name in a directory the way Windows does: without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// The names of the entries of `dir` ("" for the current directory) that equal `name`
// without regard to ASCII case, sorted byte-wise so that the choice among several does
// not depend on the order of the directory. Empty when none does or `dir` can't be read.
std::vector<std::string> entries_ignoring_case(const std::string& dir, std::string_view name);

// The same for several names at once, from one reading of the directory: the entries that
// equal any of `names` without regard to ASCII case, sorted byte-wise.
std::vector<std::string> entries_ignoring_case(const std::string& dir,
                                               const std::vector<std::string>& names);

} // namespace platform::posix
