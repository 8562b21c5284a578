#include "command_line.h"

#include <cstddef>

namespace platform::posix {

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t';
}

// The program name from text[0]; `pos` ends on the separator after it (or the end).
std::string split_program_name(const std::string& text, std::size_t& pos) {
    std::string word;
    bool quoted = false;
    for (; pos < text.size() && (quoted || !is_separator(text[pos])); ++pos) {
        if (text[pos] == '"') {
            quoted = !quoted;
        } else {
            word += text[pos];
        }
    }
    return word;
}

// Handles the run of backslashes at text[pos] and moves `pos` past it, or past the quote
// that it escapes.
void split_backslashes(const std::string& text, std::size_t& pos, std::string& word) {
    std::size_t count = 0;
    while (pos < text.size() && text[pos] == '\\') {
        ++count;
        ++pos;
    }
    if (pos == text.size() || text[pos] != '"') {
        word.append(count, '\\');
        return;
    }
    word.append(count / 2, '\\');
    if (count % 2 == 1) {
        word += '"';
        ++pos;
    }
}

// One further word from text[pos], which is no separator; `pos` ends after it.
std::string split_argument(const std::string& text, std::size_t& pos) {
    std::string word;
    bool quoted = false;
    while (pos < text.size() && (quoted || !is_separator(text[pos]))) {
        const char c = text[pos];
        if (c == '\\') {
            split_backslashes(text, pos, word);
        } else if (c == '"' && quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
            word += '"';
            pos += 2;
        } else if (c == '"') {
            quoted = !quoted;
            ++pos;
        } else {
            word += c;
            ++pos;
        }
    }
    return word;
}

} // namespace

std::vector<std::string> split_command_line(const std::string& whole_line) {
    // The Windows command line is a NUL-terminated text: nothing after a NUL is part of it.
    const std::string command_line = whole_line.substr(0, whole_line.find('\0'));
    std::vector<std::string> words;
    if (command_line.empty()) {
        return words;
    }
    std::size_t pos = 0;
    words.push_back(split_program_name(command_line, pos));
    for (;;) {
        while (pos < command_line.size() && is_separator(command_line[pos])) {
            ++pos;
        }
        if (pos == command_line.size()) {
            return words;
        }
        words.push_back(split_argument(command_line, pos));
    }
}

} // namespace platform::posix
