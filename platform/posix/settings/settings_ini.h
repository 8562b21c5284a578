// The lines of a settings file, read as the profile engine reads the game's own INI files
// (sections and keys as Windows finds them), with two additions that a settings file needs:
// comments, and the line each value stands on, so that the log can name it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct IniLine {
    enum class Kind {
        header,    // "[name]"
        entry,     // "name=value"
        no_equals, // any other line that is not blank or a comment
    };
    Kind kind = Kind::entry;
    std::size_t number = 0; // from 1
    std::string name;       // the section's or the key's, white space trimmed
    std::string value;      // an entry's, its comment gone (see without_comment)
};

// The lines of a file with these bytes, in order; blank lines and comment lines (";" first)
// left out. The file may be ANSI or UTF-8 (with or without its byte-order mark), or UTF-16
// with its mark; text is given in UTF-8, or as the bytes stand in a file without a mark.
// Line breaks, white space, headers and "=" are the profile API's: a header runs from "[" to
// the last "]", a key ends at the first "=", a name or value ends at a NUL.
std::vector<IniLine> settings_lines(std::string_view content);

// `value` without its comment: a ";" that begins the value or follows a blank, outside single
// and double quotes (a backslash outside single quotes keeps the character after it), begins
// a comment that runs to the line's end; the blanks before it go too. The Windows profile API
// keeps such a comment in the value; the settings' values are commands and paths, where the
// comments of a copied example must not end up. A ";" inside a word stays (Wine's
// "ddraw=n,b;dsound=n").
std::string without_comment(std::string_view value);

// `value` without one outer pair of matching quotes (" or '), as the profile API reads it.
std::string without_outer_quotes(std::string_view value);

} // namespace platform::posix
