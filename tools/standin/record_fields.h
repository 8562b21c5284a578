// The field format of the stand-in's records and scripts, shared by the programs that
// write them and the tests that read them: fields separated by one tab, and within a field
// \\ \t \n \r standing for a backslash, a tab, a newline and a carriage return. Any other
// backslash is an ordinary character, so Windows paths can be written as they are.
#pragma once

#include <string>
#include <vector>

// The fields of one line.
inline std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// A field with its escapes written out; every backslash is escaped.
inline std::string escape_field(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A field with its escapes resolved.
inline std::string unescape_field(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char next = i + 1 < field.size() ? field[i + 1] : '\0';
        if (field[i] == '\\' && (next == '\\' || next == 't' || next == 'n' || next == 'r')) {
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            out += field[i];
        }
    }
    return out;
}
