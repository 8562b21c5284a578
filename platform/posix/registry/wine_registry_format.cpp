#include "wine_registry_format.h"

#include "ascii_case.h"
#include "unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix::wine_registry {
namespace {

constexpr std::string_view HEADER = "WINE REGISTRY Version 2";

// Blanks as the C library's isspace takes them in the "C" locale, which Wine's server uses.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view skip_spaces(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    return text;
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

// The length of the longest path of whole names that both folded paths start with.
std::size_t shared_keys(std::string_view a, std::string_view b) {
    std::size_t shared = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
        if (a[i] == '\\') {
            shared = i;
        }
    }
    return shared;
}

// What the reading of one file knows between its lines.
struct Reading {
    explicit Reading(LineSource& source) : lines(source) {}

    LineSource& lines;
    std::vector<std::string> wanted; // folded paths of the keys whose values are read; all: empty
    bool wanted_key{false};          // the values of the current key are read
    Key passed_over;                 // where the lines of a key that is not kept go
    bool arch_seen{false};
    Hive hive;
    Key* current{nullptr}; // the key that value lines go to; null: they are passed over
};

// The next line as the server reads lines with fgets: ending at its first NUL, and without
// the "\r" of a "\r\n" line break. False at the end of the file.
bool next_line(LineSource& lines, std::string_view& line) {
    if (!lines.next_line(line)) {
        return false;
    }
    line = line.substr(0, line.find('\0'));
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return true;
}

// The key at `path`, made with every key above it when it is not there yet.
Key& key_at(Hive& hive, const std::string& path) {
    std::string folded = fold_ascii_case(path);
    if (const auto found = hive.keys.find(folded); found != hive.keys.end()) {
        return found->second;
    }
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        auto [above, made] = hive.keys.try_emplace(folded.substr(0, at));
        if (made) {
            above->second.path = path.substr(0, at);
        }
    }
    Key& key = hive.keys[std::move(folded)];
    key.path = path;
    return key;
}

// Makes the current key the one at `path`, when only some keys are kept: those asked for and
// the keys above them, and the keys on the way to one asked for (a key below one asked for
// makes it, as it does in Wine). The values of any other key go nowhere.
void open_wanted_key(Reading& reading, const std::string& path) {
    const std::string folded = fold_ascii_case(path);
    bool kept = false;
    for (const std::string& wanted : reading.wanted) {
        const bool above = wanted.size() > folded.size() && wanted.starts_with(folded) &&
                           wanted[folded.size()] == '\\';
        const bool below = folded.size() > wanted.size() && folded.starts_with(wanted) &&
                           folded[wanted.size()] == '\\';
        reading.wanted_key = reading.wanted_key || folded == wanted;
        kept = kept || above || folded == wanted;
        if (below) {
            key_at(reading.hive, path.substr(0, wanted.size()));
        } else if (const std::size_t shared = shared_keys(folded, wanted); shared > 0) {
            key_at(reading.hive, path.substr(0, shared));
        }
    }
    reading.passed_over = Key{};
    reading.current = kept ? &key_at(reading.hive, path) : &reading.passed_over;
}

// A line "[path] time": the key its value lines go to. The time stamp after ']' only says
// when the key last changed.
void read_key_line(Reading& reading, std::string_view line) {
    // A key line that can't be read also ends the previous key: its values must not land
    // in the key above it.
    reading.current = nullptr;
    std::optional<std::string> path = plain_key_path(line);
    if (!path) {
        std::u16string units;
        if (!read_escaped(line, ']', units)) {
            return;
        }
        path = key_path(units);
    }
    if (!path) {
        return;
    }
    reading.wanted_key = reading.wanted.empty();
    if (reading.wanted_key) {
        reading.current = &key_at(reading.hive, *path);
        return;
    }
    open_wanted_key(reading, *path);
}

// A line "#...": #link marks the current key, #arch before the first key says which Windows
// the file is of. False when that makes the whole file unreadable.
bool read_option(Reading& reading, std::string_view line) {
    if (reading.current != nullptr) {
        if (line.starts_with("#link")) {
            reading.current->link = true;
        }
        return true;
    }
    if (!line.starts_with("#arch=")) {
        return true;
    }
    const std::string_view name = line.substr(6);
    if (name != "win32" && name != "win64") {
        return false;
    }
    const Arch arch = name == "win32" ? Arch::win32 : Arch::win64;
    if (reading.arch_seen && arch != reading.hive.arch) {
        return false;
    }
    reading.arch_seen = true;
    reading.hive.arch = arch;
    return true;
}

// Hex data at `data`, with the lines it goes on in, into `bytes` unless that is null; false
// when it is malformed, which leaves the lines after the one that broke it to be read as
// lines of their own. The line that `data` lies in is done with before the next is read.
bool read_hex_data(LineSource& lines, std::string_view data, std::string* bytes) {
    for (;;) {
        if (!read_hex_bytes(data, bytes)) {
            return false;
        }
        data = skip_spaces(data);
        if (data.empty()) {
            return true;
        }
        // What follows the backslash on its line is not looked at.
        if (data.front() != '\\' || !next_line(lines, data)) {
            return false;
        }
        data = skip_spaces(data);
    }
}

// The value that the data after '=' gives, reading on into the lines of long hex data.
Value read_data(LineSource& lines, std::string_view data) {
    struct Form {
        std::string_view tag;
        std::uint32_t type;
    };
    static constexpr Form QUOTED[] = {
        {"\"", REG_SZ_TYPE},
        {"str:\"", REG_SZ_TYPE},
        {"str(2):\"", REG_EXPAND_SZ_TYPE},
        {"str(7):\"", REG_MULTI_SZ_TYPE},
    };
    Value none;
    for (const Form& form : QUOTED) {
        if (data.starts_with(form.tag)) {
            data.remove_prefix(form.tag.size());
            std::u16string units;
            if (!read_escaped(data, '"', units)) {
                return none;
            }
            units += u'\0'; // Wine stores a quoted string with its NUL
            return string_value(form.type, units);
        }
    }
    std::uint32_t type = REG_BINARY_TYPE;
    if (data.starts_with("dword:")) {
        Value number;
        number.type = REG_DWORD_TYPE; // whatever the digits: strtoul reads something of any
        return number;
    }
    if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else if (data.starts_with("hex(")) {
        data.remove_prefix(4);
        if (!read_hex_type(data, type)) {
            return none;
        }
    } else {
        return none;
    }
    std::string bytes;
    if (!read_hex_data(lines, data, &bytes)) {
        return none;
    }
    return string_value(type, utf16le_units(bytes));
}

// A value line of a key whose values are not read: only the lines its hex data goes on in
// are taken with it, exactly as reading it would take them.
void pass_over_value_line(LineSource& lines, std::string_view line) {
    const bool named = line.front() == '"';
    line.remove_prefix(1);
    if (named && !skip_escaped(line, '"')) {
        return;
    }
    line = skip_spaces(line);
    if (!line.starts_with('=')) {
        return;
    }
    std::string_view data = skip_spaces(line.substr(1));
    std::uint32_t type = 0;
    if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else if (!data.starts_with("hex(") || (data.remove_prefix(4), !read_hex_type(data, type))) {
        return;
    }
    read_hex_data(lines, data, nullptr);
}

// A line `"name"=data` or `@=data`: the value goes into the current key.
void read_value_line(Reading& reading, std::string_view line) {
    if (reading.current == nullptr) {
        return;
    }
    if (!reading.wanted_key) {
        pass_over_value_line(reading.lines, line);
        return;
    }
    std::u16string name;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else if (line.remove_prefix(1); !read_escaped(line, '"', name)) {
        return;
    }
    line = skip_spaces(line);
    if (!line.starts_with('=')) {
        return;
    }
    Value value = read_data(reading.lines, skip_spaces(line.substr(1)));
    value.name = utf16_to_utf8(name);
    reading.current->values.insert_or_assign(fold_ascii_case(value.name), std::move(value));
}

// One line after the header, by what it starts with. False when the line makes the whole
// file unreadable.
bool read_line(Reading& reading, std::string_view raw) {
    const std::string_view line = skip_spaces(raw);
    if (line.empty()) {
        return true;
    }
    switch (line.front()) {
    case '[':
        read_key_line(reading, line.substr(1));
        return true;
    case '@':
    case '"':
        read_value_line(reading, line);
        return true;
    case '#':
        return read_option(reading, line);
    default:
        return true; // comments and anything else
    }
}

} // namespace

std::optional<Hive> parse(LineSource& lines, const std::vector<std::string>& keys_with_values) {
    Reading reading(lines);
    for (const std::string& path : keys_with_values) {
        reading.wanted.push_back(fold_ascii_case(path));
    }
    std::string_view line;
    if (!next_line(lines, line) || line != HEADER) {
        return std::nullopt;
    }
    while (next_line(lines, line)) {
        if (!read_line(reading, line)) {
            return std::nullopt;
        }
    }
    return std::move(reading.hive);
}

std::optional<Hive> parse(std::string_view bytes,
                          const std::vector<std::string>& keys_with_values) {
    TextLines lines(bytes);
    return parse(lines, keys_with_values);
}

const Key* find_key(const Hive& hive, std::string_view path) {
    return find_ignoring_case(hive.keys, path);
}

const Value* find_value(const Key& key, std::string_view name) {
    return find_ignoring_case(key.values, name);
}

} // namespace platform::posix::wine_registry
