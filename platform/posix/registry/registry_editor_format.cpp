#include "registry_editor_format.h"

#include "ascii_case.h"
#include "unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::posix::registry_editor {
namespace {

constexpr std::string_view HEADER_5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view HEADER_4 = "REGEDIT4";

// Which header the file has: it decides how hex(1) and hex(2) data is text.
enum class Version { five, four };

// The file's text in 8 bits: UTF-16LE (with its mark) decoded, a UTF-8 mark dropped.
std::string decode(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return utf16_to_utf8(utf16le_units(bytes.substr(2)));
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    return std::string(bytes);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// `line` without the blanks at either end.
std::string_view trim(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && is_blank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && fold_ascii_case(text.substr(0, prefix.size())) == prefix;
}

// The value of a hex digit, or -1.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const unsigned folded = fold_ascii_case(c);
    return folded >= 'a' && folded <= 'f' ? static_cast<int>(folded - 'a' + 10) : -1;
}

// `text` as a number of 1 to `max_digits` hex digits and nothing else.
bool read_hex_number(std::string_view text, std::size_t max_digits, std::uint32_t& number) {
    if (text.empty() || text.size() > max_digits) {
        return false;
    }
    number = 0;
    for (const char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0) {
            return false;
        }
        number = number << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The bytes of hex data "2f,00,61,00": each of 1 or 2 hex digits, a comma after each
// but the last (a comma after the last too), blanks around any of them. Nothing for
// anything else.
std::optional<std::string> read_hex_bytes(std::string_view data) {
    std::string bytes;
    data = trim(data);
    while (!data.empty()) {
        const std::size_t comma = data.find(',');
        std::uint32_t byte = 0;
        if (!read_hex_number(trim(data.substr(0, comma)), 2, byte)) {
            return std::nullopt;
        }
        bytes += static_cast<char>(byte);
        data = comma == std::string_view::npos ? std::string_view() : trim(data.substr(comma + 1));
    }
    return bytes;
}

// Reads the quoted text starting at text[pos] == '"' into `out`, resolving `\\` and `\"`,
// and moves `pos` past the closing quote. False when the closing quote is missing.
bool read_quoted(std::string_view text, std::size_t& pos, std::string& out) {
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"')) {
            ++pos;
        }
        out += text[pos];
    }
    return false;
}

class Parser {
  public:
    Parser(Version version, std::vector<std::string_view> lines)
        : version_(version), lines_(std::move(lines)) {}
    // Reads every line after the header, which is line `first` - 1.
    File read(std::size_t first);

  private:
    void read_line(std::string_view line);
    void read_key_line(std::string_view line);
    void read_value_line(std::string_view line);
    std::string hex_data_with_continuations(std::string_view data);
    std::optional<Value> read_data(std::string_view data);
    void delete_key(std::string_view path);

    Version version_;
    std::vector<std::string_view> lines_;
    std::size_t next_{0}; // the line read after the current one
    File file_;
    Key* current_{nullptr}; // the key that value lines go to; null: they are ignored
};

File Parser::read(std::size_t first) {
    for (next_ = first; next_ < lines_.size();) {
        read_line(lines_[next_++]);
    }
    return std::move(file_);
}

void Parser::read_line(std::string_view raw) {
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == ';' || line.find('\0') != std::string_view::npos) {
        return;
    }
    if (line.front() == '[') {
        read_key_line(line);
    } else if (line.front() == '"' || line.front() == '@') {
        read_value_line(line);
    }
}

void Parser::read_key_line(std::string_view line) {
    // A key line that can't be read also ends the previous key: its values must not land
    // in the key above it.
    current_ = nullptr;
    if (line.size() < 3 || line.back() != ']') {
        return;
    }
    const std::string_view path = line.substr(1, line.size() - 2);
    if (path.front() == '-') {
        delete_key(path.substr(1));
        return;
    }
    auto [it, inserted] = file_.keys.try_emplace(fold_ascii_case(path));
    if (inserted) {
        it->second.path = std::string(path);
    }
    current_ = &it->second;
}

void Parser::delete_key(std::string_view path) {
    const std::string folded = fold_ascii_case(path);
    file_.keys.erase(folded);
    const std::string below = folded + '\\';
    auto it = file_.keys.lower_bound(below);
    while (it != file_.keys.end() && it->first.starts_with(below)) {
        it = file_.keys.erase(it);
    }
}

// Hex data with the lines it goes on in joined to it; each line that ends in a backslash
// takes the next one with it, so those lines are read here and never as lines of their own.
// Data whose last line ends in a backslash at the end of the file keeps it, and so does
// not read as hex.
std::string Parser::hex_data_with_continuations(std::string_view data) {
    std::string joined(data);
    while (joined.ends_with('\\') && next_ < lines_.size()) {
        joined.pop_back();
        joined += trim(lines_[next_++]);
    }
    return joined;
}

// The value that the data after '=' gives, or nothing when it is of no known form.
std::optional<Value> Parser::read_data(std::string_view data) {
    if (data.starts_with('"')) {
        std::string text;
        std::size_t end = 0;
        if (!read_quoted(data, end, text) || end != data.size()) {
            return std::nullopt;
        }
        return string_value_8bit(REG_SZ_TYPE, text + '\0');
    }
    std::uint32_t type = REG_BINARY_TYPE;
    if (starts_with_ignoring_case(data, "dword:")) {
        std::uint32_t number = 0;
        if (!read_hex_number(data.substr(6), 8, number)) {
            return std::nullopt;
        }
        Value value;
        value.type = REG_DWORD_TYPE;
        return value;
    }
    if (starts_with_ignoring_case(data, "hex:")) {
        data.remove_prefix(4);
    } else if (starts_with_ignoring_case(data, "hex(")) {
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos ||
            !read_hex_number(data.substr(4, close - 4), 8, type)) {
            return std::nullopt;
        }
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    const std::string joined = hex_data_with_continuations(data);
    if (joined.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = read_hex_bytes(joined);
    if (!bytes) {
        return std::nullopt;
    }
    if (version_ == Version::five) {
        return string_value(type, utf16le_units(*bytes));
    }
    return string_value_8bit(type, *bytes);
}

void Parser::read_value_line(std::string_view line) {
    std::string name;
    std::size_t pos = 0;
    if (line.front() == '@') {
        pos = 1;
    } else if (!read_quoted(line, pos, name)) {
        return;
    }
    const std::string_view rest = trim(line.substr(pos));
    if (!rest.starts_with('=')) {
        return;
    }
    const std::string_view data = trim(rest.substr(1));
    if (data == "-") {
        if (current_ != nullptr) {
            current_->values.erase(fold_ascii_case(name));
        }
        return;
    }
    // Read even without a key, so that the lines its hex data goes on in are taken with it.
    std::optional<Value> value = read_data(data);
    if (!value || current_ == nullptr) {
        return;
    }
    value->name = name;
    current_->values.insert_or_assign(fold_ascii_case(name), std::move(*value));
}

// The lines of `text`, each without its line break ("\n" or "\r\n").
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::optional<File> parse(std::string_view bytes) {
    const std::string text = decode(bytes);
    std::vector<std::string_view> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line == HEADER_5 || line == HEADER_4) {
            Parser parser(line == HEADER_5 ? Version::five : Version::four, std::move(lines));
            return parser.read(i + 1);
        }
        if (!line.empty()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

const Key* find_key(const File& file, std::string_view path) {
    return find_ignoring_case(file.keys, path);
}

const Value* find_value(const Key& key, std::string_view name) {
    return find_ignoring_case(key.values, name);
}

} // namespace platform::posix::registry_editor
