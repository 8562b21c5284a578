// UTF-8 and UTF-16 as the registry stores meet them: Windows keeps text in UTF-16, Linux
// file names are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::posix {

// Appends the UTF-8 form of the code point `code` (at most 0x10FFFF).
void append_utf8(std::string& out, std::uint32_t code);

// UTF-16 units as UTF-8. A surrogate without its partner becomes U+FFFD, so no input
// gives invalid UTF-8.
std::string utf16_to_utf8(std::u16string_view units);

// UTF-16LE bytes as UTF-16 units; an odd last byte is left out.
std::u16string utf16le_units(std::string_view bytes);

// How many UTF-16 units the 8-bit text `bytes` stands for: each UTF-8 sequence gives one
// unit, or two above U+FFFF; each byte outside a valid sequence gives one.
std::size_t utf16_length_of_8bit(std::string_view bytes);

} // namespace platform::posix
