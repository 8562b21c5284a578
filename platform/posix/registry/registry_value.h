// A registry value as both Linux stores hold it, and the one rule that turns it into the
// install root: the rule of the Windows build, which reads the value with RegQueryValueExA.
//
// Both stores give the same model: the value's type and, for the two string types, its data
// seen as text. Lengths are counted in UTF-16 units, the way Windows stores a string; the
// Windows build gets one ANSI byte per unit in a single-byte code page, so the limit that its
// 256-byte buffer sets is the same count of characters on both builds.
#pragma once

#include "ascii_case.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform::posix {

// Value types, numbered as Windows numbers them.
inline constexpr std::uint32_t REG_NONE_TYPE = 0;
inline constexpr std::uint32_t REG_SZ_TYPE = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ_TYPE = 2;
inline constexpr std::uint32_t REG_BINARY_TYPE = 3;
inline constexpr std::uint32_t REG_DWORD_TYPE = 4;
inline constexpr std::uint32_t REG_MULTI_SZ_TYPE = 7;

struct Value {
    std::string name;                  // as written; empty for the default value
    std::uint32_t type{REG_NONE_TYPE}; // any number, as the store gives it
    // For REG_SZ and REG_EXPAND_SZ only (otherwise false, 0 and empty):
    bool terminated{false}; // the stored data ends in a NUL of its own
    std::size_t units{0};   // the stored data's length in UTF-16 units, every NUL included
    std::string text;       // the data before its first NUL, in UTF-8 (8-bit stores: as stored)
};

// True for the two types whose data the launcher can take as text.
bool is_string_type(std::uint32_t type);

// A value of `type` whose data is the UTF-16 text `units` (NULs included). An odd last
// byte of the stored data is left out by the caller, as RegQueryValueExA leaves it out.
Value string_value(std::uint32_t type, std::u16string_view units);

// A value of `type` whose data is 8-bit text: UTF-8, or bytes that are taken as they
// stand (each byte that is not part of a UTF-8 sequence counts as one unit).
Value string_value_8bit(std::uint32_t type, std::string_view bytes);

// The install root that the Windows build reads from `value` with a buffer of
// `buffer_size` bytes: a string or an expandable string (taken as stored, nothing
// expanded), stored with its own NUL, whose units fit the buffer with that NUL. Anything
// else gives false and leaves `text` empty. A NUL inside the data ends the root, but the
// data after it still counts against the buffer, as it does for RegQueryValueExA.
bool usable_string(const Value& value, std::size_t buffer_size, std::string& text);

// The entry of `entries`, which are kept by their names folded to lower case, whose name equals
// `name` without regard to ASCII case (key paths and value names both ignore it), or null.
template <typename Entry>
const Entry* find_ignoring_case(const std::map<std::string, Entry>& entries,
                                std::string_view name) {
    const auto it = entries.find(fold_ascii_case(name));
    return it == entries.end() ? nullptr : &it->second;
}

} // namespace platform::posix
