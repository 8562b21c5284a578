/*
 * Cuts a stream of byte pieces into lines and keeps the last few. add gathers bytes in open_ until
 * a '\n' arrives, end_line then moves the text to ended_, and lines copies both out without
 * changing them, so it can be called between pieces.
 */
#include "output_tail.h"

namespace platform::posix {

namespace {

bool only_blanks(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

std::string without_final_cr(std::string line) {
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    return line;
}

} // namespace

OutputTail::OutputTail(std::size_t lines, std::size_t line_bytes)
    : max_lines_(lines), max_bytes_(line_bytes) {}

void OutputTail::end_line() {
    if (!only_blanks(open_) && max_lines_ > 0) {
        // The oldest line goes before the new one enters, so ended_ never exceeds max_lines_.
        if (ended_.size() == max_lines_) {
            ended_.pop_front();
        }
        ended_.push_back(without_final_cr(std::move(open_)));
    }
    open_.clear();
}

void OutputTail::add(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // Room for one byte more than is kept, so that a '\r' cut off with the rest can't be
        // taken for the line's own end.
        const std::size_t room = max_bytes_ + 1 > open_.size() ? max_bytes_ + 1 - open_.size() : 0;
        // Once room is 0 the rest of a long line is dropped, which bounds open_ however much
        // arrives without a '\n'.
        open_.append(piece.substr(0, room));
        if (end == std::string_view::npos) {
            break;
        }
        if (open_.size() > max_bytes_) {
            open_.resize(max_bytes_);
        }
        end_line();
        bytes.remove_prefix(end + 1);
    }
}

std::vector<std::string> OutputTail::lines() const {
    std::vector<std::string> lines(ended_.begin(), ended_.end());
    if (!only_blanks(open_)) {
        // The open line takes the oldest one's place: with three kept, a, b, c and an open d give
        // b, c, d.
        if (lines.size() == max_lines_ && !lines.empty()) {
            lines.erase(lines.begin());
        }
        lines.push_back(without_final_cr(open_.substr(0, max_bytes_)));
    }
    return lines;
}

} // namespace platform::posix
