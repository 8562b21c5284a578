// Text conversions of the profile engine and the Wine route: a file's bytes to the code units
// it is scanned in, the ANSI code page (Windows-1252) to and from UTF-16 code units, and UTF-8
// to UTF-16, each the way the Windows profile API converts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile_engine {

enum class Encoding { ansi, utf8, utf16le, utf16be };

// A file's text after its byte-order mark, in the code units it is scanned in.
struct Body {
    Encoding encoding = Encoding::ansi;
    std::size_t mark = 0;   // bytes of the byte-order mark
    std::string_view bytes; // ANSI and UTF-8 files: the text itself
    std::u16string units;   // UTF-16 files; a last odd byte is left out, as Windows does
};

// Tells the encoding by the byte-order mark (none: ANSI) and lays the text out in its units.
Body decode(std::string_view content);

// ANSI text in the bytes of an ANSI or UTF-8 file.
std::string ansi_as_bytes(std::string_view ansi, Encoding encoding);

// ANSI text as UTF-16 code units.
std::u16string ansi_as_units(std::string_view ansi);

// UTF-16 code units as the ANSI text that Windows gives for them.
std::string units_to_ansi(std::u16string_view units);

// The UTF-16 code unit that an ANSI byte stands for. The mapping is one to one: the five bytes
// that Windows-1252 leaves undefined stand for the C1 controls of the same value.
char16_t ansi_to_unit(unsigned char byte);

// The ANSI byte that Windows gives for a UTF-16 code unit: the exact byte where there is one,
// else its best-fit byte ('A' for U+0100), else '?'. Each unit of a surrogate pair gives '?'.
unsigned char unit_to_ansi(char16_t unit);

// Appends the UTF-16 code units of UTF-8 `bytes`. Each ill-formed part becomes one U+FFFD,
// cut where Windows cuts it, so that a value holds as many units as it does there.
void utf8_to_units(std::string_view bytes, std::u16string& units);

// Appends the UTF-8 form of ANSI text.
void ansi_to_utf8(std::string_view ansi, std::string& out);

} // namespace profile_engine
