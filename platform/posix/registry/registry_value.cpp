/*
 * Turns stored string data into a Value and judges whether it can serve as a path: both builders
 * take the length and the closing NUL from the whole data before cutting the text at its first
 * NUL, so usable_string still sees what was cut.
 */
#include "registry_value.h"

#include "unicode_text.h"

namespace platform::posix {

bool is_string_type(std::uint32_t type) {
    return type == REG_SZ_TYPE || type == REG_EXPAND_SZ_TYPE;
}

Value string_value(std::uint32_t type, std::u16string_view units) {
    Value value;
    value.type = type;
    if (!is_string_type(type)) {
        return value;
    }
    value.terminated = !units.empty() && units.back() == u'\0';
    value.units = units.size();
    // Without a NUL, find gives npos and substr keeps everything.
    value.text = utf16_to_utf8(units.substr(0, units.find(u'\0')));
    return value;
}

Value string_value_8bit(std::uint32_t type, std::string_view bytes) {
    Value value;
    value.type = type;
    if (!is_string_type(type)) {
        return value;
    }
    value.terminated = !bytes.empty() && bytes.back() == '\0';
    value.units = utf16_length_of_8bit(bytes);
    value.text = std::string(bytes.substr(0, bytes.find('\0')));
    return value;
}

bool usable_string(const Value& value, std::size_t buffer_size, std::string& text) {
    text.clear();
    if (!is_string_type(value.type) || !value.terminated || value.units > buffer_size) {
        return false;
    }
    text = value.text;
    return true;
}

} // namespace platform::posix
