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

bool is_wine_crash_line(std::string_view line) {
    return line.starts_with("wine: Unhandled ") || line.starts_with("Unhandled exception: ");
}

void OutputMemory::take(std::string_view line) {
    crashed_ = crashed_ || is_wine_crash_line(line);
    if (!is_wine_error_line(line)) {
        return;
    }
    std::string& slot = errors_[taken_ % LINES];
    // Assigned in place: a flood of error lines reuses the slots' room.
    if (line.size() <= LINE_LIMIT) {
        slot.assign(line);
    } else {
        slot = kept_part(line, LINE_LIMIT);
    }
    ++taken_;
}

void OutputMemory::forget() {
    taken_ = 0;
    crashed_ = false;
}

std::vector<std::string> OutputMemory::lines() const {
    std::vector<std::string> ordered;
    const std::size_t count = taken_ < LINES ? taken_ : LINES;
    for (std::size_t i = taken_ - count; i < taken_; ++i) {
        ordered.push_back(errors_[i % LINES]);
    }
    return ordered;
}

} // namespace platform::posix
