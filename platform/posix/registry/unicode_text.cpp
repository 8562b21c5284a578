/*
 * Converts UTF-16LE bytes to units and units to UTF-8, and counts the units that 8-bit text would
 * take. For conversion, utf16_to_utf8 joins surrogate pairs and hands each code point to
 * append_utf8. For counting, utf16_length_of_8bit walks the bytes with utf8_sequence, which
 * accepts only strictly valid sequences. Nothing is kept between calls.
 */
#include "unicode_text.h"

namespace platform::posix {
namespace {

bool is_high_surrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool is_low_surrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point, or 0
// when none starts there (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t utf8_sequence(std::string_view bytes, std::uint32_t& code) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below. The first byte is read unchecked, so `bytes` must not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The minimum catches overlong forms that the lead byte lets through: E0 80 80 decodes to 0,
    // below 0x800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return 0;
    }
    return length;
}

} // namespace

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf16_to_utf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        if (is_high_surrogate(code) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (is_high_surrogate(code) || is_low_surrogate(code)) {
            code = 0xFFFD;
        }
        append_utf8(out, code);
    }
    return out;
}

std::u16string utf16le_units(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Testing i + 1 rather than size() - 1 keeps empty input from wrapping around.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return units;
}

std::size_t utf16_length_of_8bit(std::string_view bytes) {
    std::size_t units = 0;
    while (!bytes.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(bytes, code);
        // The length must be tested too, since a rejected sequence can leave a large code behind:
        // F4 90 80 80 leaves 0x110000 but counts one unit for its first byte.
        units += code > 0xFFFF && length > 0 ? 2 : 1;
        // An invalid byte is stepped over alone, so the loop always advances and a valid sequence
        // right after it is still found.
        bytes.remove_prefix(length > 0 ? length : 1);
    }
    return units;
}

} // namespace platform::posix
