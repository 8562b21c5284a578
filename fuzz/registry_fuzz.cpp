// Fuzz target of the registry-file reader: any bytes as a store file.
//
// Whatever the bytes, the parse ends without a finding, and what it gives is consistent:
// - no key path, value name or string holds a NUL (lines holding one are ignored);
// - every key is found again under its path and every value under its name, in any case;
// - written out again in the editor's format (key lines, quoted names, escaped strings, hex
//   data for the rest), the result parses to the same keys and values: same type, and for
//   the string types the same text, NUL and length, so the reader loses or invents nothing.
#include "fuzz_check.h"
#include "registry_editor_format.h"
#include "unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::posix::Value;
using platform::posix::registry_editor::File;

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string hex_bytes(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += (text.empty() ? "" : ",") + std::string{DIGITS[byte >> 4], DIGITS[byte & 15]};
    }
    return text;
}

// A type as hex(N) writes it, in hex digits.
std::string type_number(std::uint32_t type) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[type & 15]);
        type >>= 4;
    } while (type != 0);
    return digits;
}

// A value's data as REGEDIT4 writes it: a plain string of one line quoted, any other string as its
// text followed by as many units as it had after it (a NUL, then 'x', then its last NUL if
// it has one), and every other type as hex data of no bytes.
std::string written_data(const Value& value) {
    if (!platform::posix::is_string_type(value.type)) {
        return "hex(" + type_number(value.type) + "):";
    }
    const std::size_t text_units = platform::posix::utf16_length_of_8bit(value.text);
    // A line end inside the quotes would end the line: such a text goes as hex data.
    if (value.type == platform::posix::REG_SZ_TYPE && value.terminated &&
        value.units == text_units + 1 && value.text.find_first_of("\r\n") == std::string::npos) {
        return quoted(value.text);
    }
    std::string bytes = value.text;
    if (value.units > text_units) {
        const std::size_t after = value.units - text_units;
        bytes += '\0';
        bytes += std::string(after >= 2 ? after - 2 : 0, 'x');
        if (after >= 2) {
            bytes += value.terminated ? '\0' : 'x';
        }
    }
    return "hex(" + type_number(value.type) + "):" + hex_bytes(bytes);
}

// The file in the editor's format, keys in their map order.
std::string written_out(const File& file) {
    std::string text = "REGEDIT4\r\n\r\n";
    for (const auto& [folded, key] : file.keys) {
        text += "[" + key.path + "]\r\n";
        for (const auto& [name, value] : key.values) {
            text += quoted(value.name) + "=" + written_data(value) + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

bool same_file(const File& a, const File& b) {
    if (a.keys.size() != b.keys.size()) {
        return false;
    }
    for (auto left = a.keys.begin(), right = b.keys.begin(); left != a.keys.end();
         ++left, ++right) {
        if (left->first != right->first || left->second.path != right->second.path ||
            left->second.values.size() != right->second.values.size()) {
            return false;
        }
        auto x = left->second.values.begin();
        for (auto y = right->second.values.begin(); y != right->second.values.end(); ++x, ++y) {
            if (x->first != y->first || x->second.name != y->second.name ||
                x->second.type != y->second.type || x->second.terminated != y->second.terminated ||
                x->second.units != y->second.units || x->second.text != y->second.text) {
                return false;
            }
        }
    }
    return true;
}

bool has_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

void check_lookups(const File& file, std::string_view bytes) {
    for (const auto& [folded, key] : file.keys) {
        FUZZ_CHECK(!has_nul(key.path),
                   "NUL in key path " + shown(key.path) + " of " + shown(bytes));
        FUZZ_CHECK(platform::posix::registry_editor::find_key(file, key.path) == &key,
                   "key " + shown(key.path) + " not found under its own path in " + shown(bytes));
        for (const auto& [name, value] : key.values) {
            FUZZ_CHECK(!has_nul(value.name) && !has_nul(value.text),
                       "NUL in value " + shown(value.name) + " of " + shown(bytes));
            FUZZ_CHECK(platform::posix::registry_editor::find_value(key, value.name) == &value,
                       "value " + shown(value.name) + " not found in " + shown(bytes));
            FUZZ_CHECK(platform::posix::is_string_type(value.type) ||
                           (value.text.empty() && value.units == 0 && !value.terminated),
                       "text on a value that is no string in " + shown(bytes));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<File> file = platform::posix::registry_editor::parse(bytes);
    if (!file) {
        return 0;
    }
    check_lookups(*file, bytes);
    const std::string again = written_out(*file);
    const std::optional<File> reread = platform::posix::registry_editor::parse(again);
    FUZZ_CHECK(reread && same_file(*file, *reread),
               "written out as " + shown(again) + " it reads differently; input " + shown(bytes));
    return 0;
}
