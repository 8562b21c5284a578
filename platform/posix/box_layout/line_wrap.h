// One line of a box's text laid out in lines no wider than the box: wrapped between words, a
// path that can't fit on a line of its own shortened in its middle, any other word too wide
// broken between two characters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// The width in pixels of a line of valid UTF-8 in the box's font.
using TextWidth = std::function<int(std::string_view)>;

// What a cut leaves in place of the text it took away.
inline constexpr std::string_view CUT_MARK = "...";

// A word that names a path: after any opening quotes or brackets (ASCII's, or those of the
// boxes' languages, with a no-break space), it begins with "/" or "~/".
// Such a word is shortened in its middle rather than broken, as its start says where and its
// end what; the session's log has it whole.
bool is_path_word(std::string_view word);

// `word` shortened to at most `width` pixels: its start, CUT_MARK, and its end, each cut
// where a character begins, the end given as much room as the start. `word` itself when it
// fits.
std::string middle_shortened(std::string_view word, int width, const TextWidth& measure);

// `line` cut at its end so that, with CUT_MARK after it, it is at most `width` pixels wide.
std::string cut_to_width(std::string_view line, int width, const TextWidth& measure);

struct WrappedLine {
    std::vector<std::string> lines;
    // False when the text went on past the limit: the last line then ends with CUT_MARK.
    bool whole = true;
    // True when a path was shortened.
    bool path_shortened = false;
};

// `line` (valid UTF-8 without a line break) in lines of at most `width` pixels, at most
// `limit` of them (at least one). Runs of spaces between words count as one; the line's
// leading spaces, its indent, start every line it wraps to, unless they take half the width.
WrappedLine wrap_line(std::string_view line, int width, const TextWidth& measure,
                      std::size_t limit);

} // namespace platform::posix
