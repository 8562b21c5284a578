// The two options that the Linux programs of the launcher answer without playing anything:
// --version and --help. Every other command line is ignored, as the launcher ignores its
// arguments on Windows.
#pragma once

#include <optional>
#include <string_view>

namespace platform::posix {

// Where the command line is exactly "--version" or exactly "--help" (the one argument):
// writes "NAME VERSION" or `usage` to standard output and gives the exit status, 0, or 1 where
// standard output would not take the text (a full disk, a closed stream), with a line on
// standard error. Nothing for any other command line, which the program then ignores.
std::optional<int> answer_program_option(int argc, char** argv, std::string_view name,
                                         std::string_view usage);

} // namespace platform::posix
