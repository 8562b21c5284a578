#include "wine_registry_format.h"

#include "ascii_case.h"
#include "unicode_text.h"

#include <cstddef>
#include <cstdint>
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

class Parser {
  public:
    Parser(std::vector<std::string_view> lines, std::vector<std::string> wanted)
        : lines_(std::move(lines)), wanted_(std::move(wanted)) {}
    std::optional<Hive> read();

  private:
    bool read_line(std::string_view line);
    void read_key_line(std::string_view line);
    bool read_option(std::string_view line);
    void read_value_line(std::string_view line);
    void pass_over_value_line(std::string_view line);
    Value read_data(std::string_view data);
    bool read_hex_data(std::string_view data, std::string* bytes);
    Key& key_at(const std::string& path);

    std::vector<std::string_view> lines_;
    std::vector<std::string> wanted_; // folded paths of the keys whose values are read; all: empty
    bool wanted_key_{false};          // the values of the current key are read
    Key passed_over_;                 // where the lines of a key that is not kept go
    std::size_t next_{0};             // the line read after the current one
    bool arch_seen_{false};
    Hive hive_;
    Key* current_{nullptr}; // the key that value lines go to; null: they are passed over
};

std::optional<Hive> Parser::read() {
    if (lines_.empty() || lines_.front() != HEADER) {
        return std::nullopt;
    }
    for (next_ = 1; next_ < lines_.size();) {
        if (!read_line(lines_[next_++])) {
            return std::nullopt;
        }
    }
    return std::move(hive_);
}

// False when the line makes the whole file unreadable.
bool Parser::read_line(std::string_view raw) {
    const std::string_view line = skip_spaces(raw);
    if (line.empty()) {
        return true;
    }
    switch (line.front()) {
    case '[':
        read_key_line(line.substr(1));
        return true;
    case '@':
    case '"':
        read_value_line(line);
        return true;
    case '#':
        return read_option(line);
    default:
        return true; // comments and anything else
    }
}

// The key at `path`, made with every key above it when it is not there yet.
Key& Parser::key_at(const std::string& path) {
    std::string folded = fold_ascii_case(path);
    if (const auto found = hive_.keys.find(folded); found != hive_.keys.end()) {
        return found->second;
    }
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        auto [above, made] = hive_.keys.try_emplace(folded.substr(0, at));
        if (made) {
            above->second.path = path.substr(0, at);
        }
    }
    Key& key = hive_.keys[std::move(folded)];
    key.path = path;
    return key;
}

void Parser::read_key_line(std::string_view line) {
    // A key line that can't be read also ends the previous key: its values must not land
    // in the key above it.
    current_ = nullptr;
    // The time stamp after ']' only says when the key last changed.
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
    wanted_key_ = wanted_.empty();
    if (wanted_key_) {
        current_ = &key_at(*path);
        return;
    }
    // Only the keys asked for and the keys above them are kept; a key below one asked for
    // makes it, as it does in Wine.
    const std::string folded = fold_ascii_case(*path);
    bool kept = false;
    for (const std::string& wanted : wanted_) {
        const bool above = wanted.size() > folded.size() && wanted.starts_with(folded) &&
                           wanted[folded.size()] == '\\';
        const bool below = folded.size() > wanted.size() && folded.starts_with(wanted) &&
                           folded[wanted.size()] == '\\';
        wanted_key_ = wanted_key_ || folded == wanted;
        kept = kept || above || folded == wanted;
        if (below) {
            key_at(path->substr(0, wanted.size()));
        } else if (const std::size_t shared = shared_keys(folded, wanted); shared > 0) {
            key_at(path->substr(0, shared)); // the keys above it on the way to one asked for
        }
    }
    passed_over_ = Key{};
    current_ = kept ? &key_at(*path) : &passed_over_;
}

bool Parser::read_option(std::string_view line) {
    if (current_ != nullptr) {
        if (line.starts_with("#link")) {
            current_->link = true;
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
    if (arch_seen_ && arch != hive_.arch) {
        return false;
    }
    arch_seen_ = true;
    hive_.arch = arch;
    return true;
}

void Parser::read_value_line(std::string_view line) {
    if (current_ == nullptr) {
        return;
    }
    if (!wanted_key_) {
        pass_over_value_line(line);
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
    Value value = read_data(skip_spaces(line.substr(1)));
    value.name = utf16_to_utf8(name);
    current_->values.insert_or_assign(fold_ascii_case(value.name), std::move(value));
}

// A value line of a key whose values are not read: only the lines its hex data goes on in
// are taken with it, exactly as reading it would take them.
void Parser::pass_over_value_line(std::string_view line) {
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
    read_hex_data(data, nullptr);
}

// Hex data at `data`, with the lines it goes on in; false when it is malformed, which
// leaves the lines after the one that broke it to be read as lines of their own.
bool Parser::read_hex_data(std::string_view data, std::string* bytes) {
    for (;;) {
        if (!read_hex_bytes(data, bytes)) {
            return false;
        }
        data = skip_spaces(data);
        if (data.empty()) {
            return true;
        }
        // What follows the backslash on its line is not looked at.
        if (data.front() != '\\' || next_ == lines_.size()) {
            return false;
        }
        data = skip_spaces(lines_[next_++]);
    }
}

Value Parser::read_data(std::string_view data) {
    struct Form {
        std::string_view tag;
        std::uint32_t type;
        bool quoted;
    };
    static constexpr Form QUOTED[] = {
        {"\"", REG_SZ_TYPE, true},
        {"str:\"", REG_SZ_TYPE, true},
        {"str(2):\"", REG_EXPAND_SZ_TYPE, true},
        {"str(7):\"", REG_MULTI_SZ_TYPE, true},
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
    if (!read_hex_data(data, &bytes)) {
        return none;
    }
    return string_value(type, utf16le_units(bytes));
}

// The lines of `text`: each without its line break ("\n", and a "\r" before it), and
// ending at its first NUL, as the server reads lines with fgets.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::optional<Hive> parse(std::string_view bytes,
                          const std::vector<std::string>& keys_with_values) {
    std::vector<std::string> wanted;
    for (const std::string& path : keys_with_values) {
        wanted.push_back(fold_ascii_case(path));
    }
    return Parser(split_lines(bytes), std::move(wanted)).read();
}

const Key* find_key(const Hive& hive, std::string_view path) {
    return find_ignoring_case(hive.keys, path);
}

const Value* find_value(const Key& key, std::string_view name) {
    return find_ignoring_case(key.values, name);
}

} // namespace platform::posix::wine_registry
