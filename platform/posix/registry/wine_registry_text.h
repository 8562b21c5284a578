// The words of Wine's registry format, read off the front of a line: blanks, escaped text,
// hex numbers and bytes, and key paths. A function given `text` by reference takes what it
// read off its front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix::wine_registry {

std::string_view skip_spaces(std::string_view text);

// Reads escaped text up to the character `end` into `out`, and takes it and that character
// off `text`. False when `end` does not come (a backslash at the very end escapes nothing).
bool read_escaped(std::string_view& text, char end, std::u16string& out);

// Takes escaped text up to the character `end`, and that character, off `text` without
// reading it: an escape's digits are never `end`, so passing over the character after each
// backslash finds the same end. False when `end` does not come.
bool skip_escaped(std::string_view& text, char end);

// The type number of "hex(N):" as strtoul reads N: blanks, a sign, "0x", hex digits; a
// number past 64 bits is the largest one; the type is its low 32 bits. `text` is what
// follows "hex(" and loses the number and the "):" after it. False without the "):".
bool read_hex_type(std::string_view& text, std::uint32_t& type);

// Reads bytes "2f,00,61" from the start of `text` as strtoul reads each (any count of hex
// digits, "0x" before them allowed) and takes them off, with the blanks and comma after
// each. False for a byte above ff.
bool read_hex_bytes(std::string_view& text, std::string* bytes);

// The path of a key line as Wine makes keys of it: names between separators, repeated and
// trailing separators dropped (a separator is kept only where a name follows it). Nothing for a
// path that starts with a separator.
std::optional<std::string> key_path(std::u16string_view units);

// The path of a key line that holds nothing but ASCII and single escaped separators between
// names, read without going through UTF-16 (nearly every key line of a hive is so); nothing
// for any other line, which takes the long way through read_escaped and key_path.
std::optional<std::string> plain_key_path(std::string_view line);

} // namespace platform::posix::wine_registry
