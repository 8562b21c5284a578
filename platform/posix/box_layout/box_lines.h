// A box's text as the lines it shows: every line wrapped to the box's width, and no more of
// them than the box can hold.
#pragma once

#include "line_wrap.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct BoxLines {
    std::vector<std::string> lines;
    // Some of the text is not shown as it is: a path shortened, a line cut, lines left out.
    bool shortened = false;
};

// `text` cut at each '\n' (which no line keeps), as a box's lines.
std::vector<std::string_view> split_lines(std::string_view text);

// The line that stands for `count` lines left out, in English.
std::string left_out_line(std::size_t count);

// `text` (lines split at '\n', each '\r' dropped, any bytes made drawable) in at most
// `max_lines` lines of at most `width` pixels, as lay_out_box describes; `left_out` gives the
// line that stands for lines left out.
BoxLines box_lines(std::string_view text, int width, const TextWidth& measure,
                   std::size_t max_lines,
                   const std::function<std::string(std::size_t)>& left_out = left_out_line);

} // namespace platform::posix
