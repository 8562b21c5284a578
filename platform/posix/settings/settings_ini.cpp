/*
 * Turns the bytes of a settings file into a list of headers and entries with their line numbers.
 * text_of settles the encoding first, so that the rest works on plain bytes; a line reader then
 * gives the lines, and a counter running beside it turns positions into numbers for the messages.
 * Comments are taken off the values here, but quotes stay in them: without_outer_quotes is a
 * separate step for the caller.
 */
#include "settings_ini.h"

#include "codepage.h"
#include "scan.h"
#include "unicode_text.h"

namespace platform::posix {

namespace {

namespace scan = profile_engine::scan;

bool is_blank(char c) {
    return scan::is_blank(c);
}

// The file's text as bytes to scan: an 8-bit file as it stands, after its mark if it has one;
// a UTF-16 file in UTF-8.
std::string text_of(std::string_view content) {
    const profile_engine::Body body = profile_engine::decode(content);
    switch (body.encoding) {
    case profile_engine::Encoding::utf16le:
    case profile_engine::Encoding::utf16be:
        return utf16_to_utf8(body.units);
    case profile_engine::Encoding::ansi:
    case profile_engine::Encoding::utf8:
        break;
    }
    return std::string(body.bytes);
}

// Counts the lines that begin before `to`, the way the scanner breaks them.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    // Goes on from where the last call stopped, so the positions must not go backwards; in return
    // the text is walked once in all. Breaks that the reader passed over count too, which keeps
    // the numbers those of the file.
    std::size_t number_at(std::size_t to) {
        while (at_ < to) {
            if (scan::is_break(text_[at_])) {
                at_ += scan::break_length(text_, at_);
                ++number_;
            } else {
                ++at_;
            }
        }
        return number_;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t number_ = 1;
};

} // namespace

std::vector<IniLine> settings_lines(std::string_view content) {
    const std::string text_bytes = text_of(content);
    // The reader and the counter look into text_bytes through this view, so the string must stay
    // unchanged while they run.
    const std::string_view text = text_bytes;
    std::vector<IniLine> lines;
    scan::LineReader<char> reader(text);
    LineCounter counter(text);
    scan::Line line;
    while (reader.next(line)) {
        IniLine out;
        out.number = counter.number_at(line.begin);
        std::string_view name;
        if (text[line.begin] == ';') {
            continue;
        }
        if (scan::header_name(text, line, name)) {
            out.kind = IniLine::Kind::header;
            out.name = std::string(name);
            lines.push_back(std::move(out));
            continue;
        }
        const scan::Entry entry = scan::entry_of(text, line);
        out.name =
            std::string(scan::before_nul(text.substr(line.begin, entry.name_end - line.begin)));
        // A line without an equals sign is kept with its name and no value, so that the caller can
        // tell of it.
        if (entry.equals == scan::none) {
            out.kind = IniLine::Kind::no_equals;
        } else {
            out.value = without_comment(
                scan::before_nul(text.substr(entry.value_begin, line.end - entry.value_begin)));
        }
        lines.push_back(std::move(out));
    }
    return lines;
}

// Cuts the value at the first ";" that stands outside quotes and either begins the value or
// follows a blank. From "a;b ; c" comes "a;b", as the first ";" follows a letter; in "x 'a ; b'"
// nothing is cut. A quote left open protects everything after it.
std::string without_comment(std::string_view value) {
    char quote = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Within single quotes a backslash is an ordinary character, so this case must come before
        // the one for backslashes.
        if (quote == '\'') {
            quote = c == '\'' ? 0 : quote;
        } else if (c == '\\') {
            // Passes over the escaped character, so that \" opens or closes no quote and \; begins
            // no comment. A backslash at the very end just ends the loop.
            ++i;
        } else if (quote == '"') {
            quote = c == '"' ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';' && (i == 0 || is_blank(value[i - 1]))) {
            value = value.substr(0, i);
            break;
        }
    }
    while (!value.empty() && is_blank(value.back())) {
        value.remove_suffix(1);
    }
    return std::string(value);
}

std::string without_outer_quotes(std::string_view value) {
    // The length is checked because in a lone quote mark the first and last character are the same
    // one. Only the outer pair goes; quotes and backslashes inside stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return std::string(value.substr(1, value.size() - 2));
    }
    return std::string(value);
}

} // namespace platform::posix
