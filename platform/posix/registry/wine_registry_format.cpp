#include "wine_registry_format.h"

#include "ascii_case.h"
#include "unicode_text.h"
#include "wine_registry_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix::wine_registry {
namespace {

constexpr std::string_view HEADER = "WINE REGISTRY Version 2";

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

std::optional<ArchOption> parse_arch(LineSource& lines) {
    Reading reading(lines);
    std::string_view line;
    if (!next_line(lines, line) || line != HEADER) {
        return std::nullopt;
    }
    // Once a key is open, an #arch line is that key's option: nothing after it counts.
    while (reading.current == nullptr && next_line(lines, line)) {
        if (!read_line(reading, line)) {
            return std::nullopt;
        }
    }
    return ArchOption{reading.hive.arch, reading.arch_seen};
}

const Key* find_key(const Hive& hive, std::string_view path) {
    return find_ignoring_case(hive.keys, path);
}

const Value* find_value(const Key& key, std::string_view name) {
    return find_ignoring_case(key.values, name);
}

} // namespace platform::posix::wine_registry
