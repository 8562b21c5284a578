#include "utf8_text.h"

namespace platform::posix {

namespace {

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes a lead byte announces, and the range its second byte must lie in (Unicode's table
// of well-formed UTF-8 byte sequences); 0 for a byte that starts no sequence.
struct Lead {
    std::size_t length;
    unsigned char second_low;
    unsigned char second_high;
};

Lead lead_of(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF}; // no overlong forms
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F}; // no surrogates
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    }
    return {0, 0, 0};
}

// How many bytes from `at` form one well-formed sequence; otherwise, as a negative number,
// how many form the maximal subpart to replace (at least one).
long sequence_at(std::string_view text, std::size_t at) {
    const Lead lead = lead_of(static_cast<unsigned char>(text[at]));
    if (lead.length == 0) {
        return -1;
    }
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i >= text.size()) {
            return -static_cast<long>(i);
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        const bool fits =
            i == 1 ? byte >= lead.second_low && byte <= lead.second_high : continuation(byte);
        if (!fits) {
            return -static_cast<long>(i);
        }
    }
    return static_cast<long>(lead.length);
}

// U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
bool c1_control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

} // namespace

std::string drawable_utf8(std::string_view text) {
    std::string drawn;
    drawn.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const long length = sequence_at(text, at);
        if (length < 0) {
            drawn += REPLACEMENT_CHARACTER;
            at += static_cast<std::size_t>(-length);
            continue;
        }
        const std::string_view sequence = text.substr(at, static_cast<std::size_t>(length));
        const auto first = static_cast<unsigned char>(sequence[0]);
        if (first == '\t') {
            drawn += ' ';
        } else if (first < 0x20 || first == 0x7F || c1_control(sequence)) {
            drawn += REPLACEMENT_CHARACTER;
        } else {
            drawn += sequence;
        }
        at += sequence.size();
    }
    return drawn;
}

std::size_t code_point_length(std::string_view text) {
    const std::size_t length = lead_of(static_cast<unsigned char>(text[0])).length;
    return length == 0 || length > text.size() ? 1 : length;
}

std::size_t previous_code_point(std::string_view text, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && continuation(static_cast<unsigned char>(text[at]))) {
        --at;
    }
    return at;
}

char32_t decode_code_point(std::string_view text, std::size_t& at) {
    const std::size_t length = code_point_length(text.substr(at));
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte keeps 7, 5, 4 or 3 bits; each continuation byte 6.
    constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = lead & LEAD_BITS[length];
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    at += length;
    return value;
}

} // namespace platform::posix
