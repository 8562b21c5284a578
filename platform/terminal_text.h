// The launcher's lines made safe for the terminal of the player who reads them. Shared by both
// platform folders, which write those lines; the core never needs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

namespace terminal_text {

inline bool is_continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed UTF-8 sequence at text[at] of two to four bytes, else 0.
inline std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(text[at + i]))) {
            return 0;
        }
    }
    return length;
}

} // namespace terminal_text

// How the bytes of a line are read: Linux terminals take UTF-8 (or an 8-bit set in which 0x80
// to 0x9F are controls); Windows text is ANSI, in which 0x80 to 0x9F are printable characters.
enum class LineText { utf8, ansi };

// `line` with every control character written as \xNN: the C0 controls and DEL, and for UTF-8
// lines the C1 controls, both as UTF-8 (U+0080 to U+009F) and as bare bytes 0x80 to 0x9F
// outside a UTF-8 sequence, which an 8-bit terminal obeys. Values and paths from profile files
// and the registry go into these lines as they are; without this a hostile value could move the
// cursor or clear the player's screen. Every other byte stays as it is, backslashes included.
inline std::string terminal_safe(std::string_view line, LineText text = LineText::utf8) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(line.size());
    const auto escape = [&](std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    };
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
    for (std::size_t i = 0; i < line.size();) {
        // Printable ASCII, nearly all of a line, is taken a run at a time.
        if (plain(line[i])) {
            std::size_t end = i + 1;
            while (end < line.size() && plain(line[end])) {
                ++end;
            }
            out.append(line.substr(i, end - i));
            i = end;
            continue;
        }
        const auto byte = static_cast<unsigned char>(line[i]);
        const std::size_t length =
            text == LineText::utf8 ? terminal_text::sequence_length(line, i) : 0;
        if (length != 0) {
            const bool c1 = byte == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F;
            if (c1) {
                escape(line.substr(i, length));
            } else {
                out.append(line.substr(i, length));
            }
            i += length;
            continue;
        }
        const bool c1 = text == LineText::utf8 && byte >= 0x80 && byte <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            escape(line.substr(i, 1));
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

} // namespace platform
