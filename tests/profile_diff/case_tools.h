// Helpers for building the differential case table: a portable random source, literals that
// keep their NUL bytes, and the encodings a profile file can have.
#pragma once

#include "profile_cases.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace profile_cases::case_tools {

// xorshift64*: the same numbers on every compiler and platform.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint32_t below(std::uint32_t bound) {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 2685821657736338717ULL) >> 33) % bound;
    }
    bool chance(std::uint32_t percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[below(static_cast<std::uint32_t>(items.size()))];
    }

  private:
    std::uint64_t state_;
};

// Literals that keep their NUL bytes.
template <std::size_t N> std::u32string text(const char32_t (&literal)[N]) {
    return std::u32string(literal, N - 1);
}
template <std::size_t N> std::string ansi(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// A code point above Unicode that stands for one raw byte in a UTF-8 file.
constexpr char32_t raw_byte = 0x110000;

enum class Encoding { ansi, utf8, utf16le, utf16be };

inline void put_unit(std::string& out, char32_t unit, bool little) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>((unit >> 8) & 0xFF);
    out += little ? low : high;
    out += little ? high : low;
}

// Code points below 0x100 are ANSI bytes; surrogate code points go out as they are (ill-formed
// in UTF-8, lone units in UTF-16).
inline std::string encode(const std::u32string& content, Encoding encoding) {
    std::string out;
    out += encoding == Encoding::utf8      ? "\xEF\xBB\xBF"
           : encoding == Encoding::utf16le ? "\xFF\xFE"
           : encoding == Encoding::utf16be ? "\xFE\xFF"
                                           : "";
    for (char32_t c : content) {
        if (encoding == Encoding::ansi || (c >= raw_byte && encoding == Encoding::utf8)) {
            out += static_cast<char>(c >= raw_byte ? c - raw_byte : c < 0x100 ? c : '?');
        } else if (encoding == Encoding::utf8) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        } else {
            const bool little = encoding == Encoding::utf16le;
            if (c >= raw_byte) {
                put_unit(out, c - raw_byte, little);
            } else if (c < 0x10000) {
                put_unit(out, c, little);
            } else {
                put_unit(out, 0xD800 + ((c - 0x10000) >> 10), little);
                put_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), little);
            }
        }
    }
    return out;
}

inline Operation get(std::string section, std::string key, std::string fallback,
                     std::uint32_t size) {
    return {Operation::get, std::move(section), std::move(key), std::move(fallback), size, 0};
}

inline Operation get_int(std::string section, std::string key, std::int32_t fallback) {
    return {Operation::get_int, std::move(section), std::move(key), "", 239, fallback};
}

// The hand-picked cases of each rule, and the integer table.
void add_fixed_cases(std::vector<Case>& cases);
void add_number_cases(std::vector<Case>& cases, Random& random);

} // namespace profile_cases::case_tools
