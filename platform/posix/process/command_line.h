// A command line split into arguments as a Windows program's C runtime splits it, so a
// child started on Linux gets the argv that it gets on Windows from the same text.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

// The words of `command_line`. Blanks and tabs separate words; nothing else does.
//
// The first word, the program name, is split as the runtime and the program search of
// process creation both take it: double quotes group and are removed, backslashes are
// always literal. A command line that starts with a blank or tab has an empty first word.
//
// Every further word (leading blanks and tabs skipped; none after trailing ones):
// - double quotes group and are removed; `""` inside a quoted part gives one literal quote
//   and the part goes on;
// - backslashes are literal except before a double quote: 2n of them and the quote give
//   n backslashes and the quote groups; 2n+1 give n backslashes and a literal quote;
// - a quoted part left open at the end of the line ends there.
//
// An empty command line has no words; a NUL ends the command line.
std::vector<std::string> split_command_line(const std::string& command_line);

} // namespace platform::posix
