// The last start of a child program that failed, kept so that the player can be told where
// the program was looked for when it was the menu program.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

struct StartFailure {
    std::string program;                // the command line's first word
    std::string found;                  // the last file offered for it, "" when none was found
    std::string current_dir;            // where the search began (the base directory)
    std::vector<std::string> path_dirs; // where it went on, in order
};

void note_start_failure(const std::string& program, const std::string& found);

// The last failure noted; all empty while there was none.
const StartFailure& last_start_failure();

} // namespace platform::posix
