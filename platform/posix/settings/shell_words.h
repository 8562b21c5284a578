// A command line cut into words as a POSIX shell cuts it, with nothing expanded and no shell
// run: the player's wrapper command ("gamemoderun mangohud --dlsym").
#pragma once

#include "player_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct ShellWords {
    std::vector<std::string> words;
    // Empty when the text splits; else why not, as the end of a sentence that begins with the
    // text ("has a double quote ..."), in English and in the player's language.
    PlayerText error;
};

// The words of `text`: blanks (space, tab, line break) between words; single quotes keep
// everything up to the next one; double quotes keep everything up to the next unescaped one,
// a backslash inside them escaping only $ ` " \ and a line break; a backslash outside quotes
// keeps the next character. "$HOME", "~" and "*" stay as they are written. An unclosed quote,
// a backslash at the end, and an unquoted operator of the shell's (| & ; < > ( ) `), which no
// shell is there to act on, are errors.
ShellWords split_shell_words(std::string_view text);

} // namespace platform::posix
