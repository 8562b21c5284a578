// UTF-8 as the player's boxes show it: whatever bytes a path holds, what is measured and
// drawn is valid text, with each fault shown as one replacement character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// `text` made fit to draw: each ill-formed sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a value above U+10FFFF) becomes U+FFFD, one for each
// maximal subpart as Unicode recommends, so that a cut character costs one mark, not three.
// A tab becomes a space; every other control character, C0 or C1, becomes U+FFFD.
std::string drawable_utf8(std::string_view text);

// The length in bytes of the code point that starts `text` (valid UTF-8, not empty).
std::size_t code_point_length(std::string_view text);

// The offset of the code point before `end` in `text` (valid UTF-8, 0 < end <= size).
std::size_t previous_code_point(std::string_view text, std::size_t end);

// The code point at `at` in `text` (valid UTF-8, at < size); `at` moves past it.
char32_t decode_code_point(std::string_view text, std::size_t& at);

} // namespace platform::posix
