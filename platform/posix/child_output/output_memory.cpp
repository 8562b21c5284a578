#include "output_memory.h"

namespace platform::posix {

namespace {

bool is_field_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.';
}

// The line without the fields of hexadecimal digits (and the timestamp's dot) that Wine's
// debug lines begin with, each ended by ':'.
std::string_view after_wine_fields(std::string_view line) {
    for (;;) {
        std::size_t length = 0;
        while (length < line.size() && is_field_character(line[length])) {
            ++length;
        }
        if (length == 0 || length == line.size() || line[length] != ':') {
            return line;
        }
        line.remove_prefix(length + 1);
    }
}

// `line` cut to `limit` bytes at the start of a character, with an ellipsis where it was cut.
std::string kept_part(std::string_view line, std::size_t limit) {
    if (line.size() <= limit) {
        return std::string(line);
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(line.substr(0, end)) + "\u2026";
}

} // namespace

bool is_wine_error_line(std::string_view line) {
    return after_wine_fields(line).starts_with("err:") || line.starts_with("wine: ") ||
           line.find("wine32") != std::string_view::npos;
}

void OutputMemory::Ring::take(std::string_view line) {
    std::string& slot = lines[taken % LINES];
    // Assigned in place: a flood of lines reuses the slots' room.
    if (line.size() <= LINE_LIMIT) {
        slot.assign(line);
    } else {
        slot = kept_part(line, LINE_LIMIT);
    }
    ++taken;
}

std::vector<std::string> OutputMemory::Ring::in_order() const {
    std::vector<std::string> ordered;
    const std::size_t count = taken < LINES ? taken : LINES;
    for (std::size_t i = taken - count; i < taken; ++i) {
        ordered.push_back(lines[i % LINES]);
    }
    return ordered;
}

void OutputMemory::take(std::string_view line) {
    // A blank line tells the player nothing.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        return;
    }
    last_.take(line);
    if (is_wine_error_line(line)) {
        errors_.take(line);
    }
}

void OutputMemory::forget() {
    errors_.taken = 0;
    last_.taken = 0;
}

std::vector<std::string> OutputMemory::lines() const {
    return errors_.taken > 0 ? errors_.in_order() : last_.in_order();
}

} // namespace platform::posix
