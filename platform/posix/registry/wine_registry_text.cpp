#include "wine_registry_text.h"

#include "ascii_case.h"
#include "unicode_text.h"

#include <cstddef>

namespace platform::posix::wine_registry {
namespace {

// Blanks as the C library's isspace takes them in the "C" locale, which Wine's server uses.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const unsigned folded = fold_ascii_case(c);
    return folded >= 'a' && folded <= 'f' ? static_cast<int>(folded - 'a' + 10) : -1;
}

bool is_octal_digit(char c) {
    return c >= '0' && c <= '7';
}

// Resolves the escape whose backslash came just before `text`, taking its characters off.
char16_t read_escape(std::string_view& text) {
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'e':
        return u'\x1b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case 'x': {
        // Up to four hex digits; "\x" without one stands for 'x'.
        unsigned unit = 0;
        int digits = 0;
        for (; digits < 4 && !text.empty() && hex_digit(text.front()) >= 0; ++digits) {
            unit = unit << 4 | static_cast<unsigned>(hex_digit(text.front()));
            text.remove_prefix(1);
        }
        return digits == 0 ? u'x' : static_cast<char16_t>(unit);
    }
    default:
        break;
    }
    if (!is_octal_digit(c)) {
        return static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    unsigned unit = static_cast<unsigned>(c - '0');
    for (int digits = 1; digits < 3 && !text.empty() && is_octal_digit(text.front()); ++digits) {
        unit = unit * 8 + static_cast<unsigned>(text.front() - '0');
        text.remove_prefix(1);
    }
    return static_cast<char16_t>(unit);
}

} // namespace

std::string_view skip_spaces(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Reads escaped text up to the character `end` into `out`, and takes it and that character
// off `text`. False when `end` does not come (a backslash at the very end escapes nothing).
bool read_escaped(std::string_view& text, char end, std::u16string& out) {
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == end) {
            return true;
        }
        if (c != '\\') {
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        } else if (!text.empty()) {
            out += read_escape(text);
        } else {
            return false;
        }
    }
    return false;
}

// Takes escaped text up to the character `end`, and that character, off `text` without
// reading it: an escape's digits are never `end`, so passing over the character after each
// backslash finds the same end. False when `end` does not come.
bool skip_escaped(std::string_view& text, char end) {
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == end) {
            return true;
        }
        if (c == '\\') {
            if (text.empty()) {
                return false;
            }
            text.remove_prefix(1);
        }
    }
    return false;
}

// The type number of "hex(N):" as strtoul reads N: blanks, a sign, "0x", hex digits; a
// number past 64 bits is the largest one; the type is its low 32 bits. `text` is what
// follows "hex(" and loses the number and the "):" after it. False without the "):".
bool read_hex_type(std::string_view& text, std::uint32_t& type) {
    std::string_view rest = skip_spaces(text);
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        rest.remove_prefix(1);
    }
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        hex_digit(rest[2]) >= 0) {
        rest.remove_prefix(2);
    }
    std::uint64_t number = 0;
    bool digits = false;
    for (; !rest.empty() && hex_digit(rest.front()) >= 0; rest.remove_prefix(1)) {
        const auto digit = static_cast<std::uint64_t>(hex_digit(rest.front()));
        number = number > (UINT64_MAX - digit) / 16 ? UINT64_MAX : number * 16 + digit;
        digits = true;
    }
    if (!digits) {
        rest = text; // nothing converted: the "):" must follow "hex(" itself
    } else if (negative) {
        number = 0 - number;
    }
    if (!rest.starts_with("):")) {
        return false;
    }
    type = static_cast<std::uint32_t>(number);
    text = rest.substr(2);
    return true;
}

// Reads bytes "2f,00,61" from the start of `text` as strtoul reads each (any count of hex
// digits, "0x" before them allowed) and takes them off, with the blanks and comma after
// each. False for a byte above ff.
bool read_hex_bytes(std::string_view& text, std::string* bytes) {
    while (!text.empty() && hex_digit(text.front()) >= 0) {
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
            hex_digit(text[2]) >= 0) {
            text.remove_prefix(2);
        }
        unsigned value = 0;
        for (; !text.empty() && hex_digit(text.front()) >= 0; text.remove_prefix(1)) {
            value =
                value > 0xFF ? value : value * 16 + static_cast<unsigned>(hex_digit(text.front()));
        }
        if (value > 0xFF) {
            return false;
        }
        if (bytes != nullptr) {
            *bytes += static_cast<char>(value);
        }
        text = skip_spaces(text);
        if (text.starts_with(',')) {
            text.remove_prefix(1);
        }
        text = skip_spaces(text);
    }
    return true;
}

// The path of a key line as Wine makes keys of it: names between separators, repeated and
// trailing separators dropped (a separator is kept only where a name follows it). Nothing for a
// path that starts with a separator.
std::optional<std::string> key_path(std::u16string_view units) {
    if (units.starts_with(u'\\')) {
        return std::nullopt;
    }
    std::u16string path;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] != u'\\' || (i + 1 < units.size() && units[i + 1] != u'\\')) {
            path += units[i];
        }
    }
    return utf16_to_utf8(path);
}

// The path of a key line that holds nothing but ASCII and single escaped separators between
// names, read without going through UTF-16 (nearly every key line of a hive is so); nothing
// for any other line, which takes the long way through read_escaped and key_path.
std::optional<std::string> plain_key_path(std::string_view line) {
    const std::string_view raw = line.substr(0, line.find(']'));
    if (raw.size() == line.size() || raw.empty() || raw.front() == '\\' || raw.back() == '\\') {
        return std::nullopt;
    }
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return std::nullopt;
        }
    }
    std::string path;
    path.reserve(raw.size());
    for (std::size_t start = 0;;) {
        const std::size_t at = raw.find('\\', start);
        path.append(raw.substr(start, at - start));
        if (at == std::string_view::npos) {
            return path;
        }
        // "\\" is a separator; a name must follow it, with no other escape in the line.
        if (at + 2 >= raw.size() || raw[at + 1] != '\\' || raw[at + 2] == '\\') {
            return std::nullopt;
        }
        path += '\\';
        start = at + 2;
    }
}

} // namespace platform::posix::wine_registry
