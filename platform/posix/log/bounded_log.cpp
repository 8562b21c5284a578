#include "bounded_log.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr std::size_t NOT_YET = std::string::npos;

// Room for the left-out line with the largest counts there can be.
constexpr std::size_t LEFT_OUT_RESERVE = 192;

// Writes all of `text` at `offset`; false with errno set when the file takes no more.
bool write_at(int fd, std::string_view text, std::size_t offset) {
    while (!text.empty()) {
        const ssize_t put = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<std::size_t>(put);
    }
    return true;
}

// `line` cut to `longest` bytes, its end replaced by a note of how much was left out.
std::string cut_line(std::string_view line, std::size_t longest) {
    const auto note = [](std::size_t left_out) {
        return " [... " + std::to_string(left_out) + " more bytes of this line left out]\n";
    };
    // The note's count has at most as many digits as the whole line's length.
    const std::size_t kept = longest - note(line.size()).size();
    return std::string(line.substr(0, kept)) + note(line.size() - 1 - kept);
}

} // namespace

BoundedLog::BoundedLog(int fd, std::size_t limit, std::size_t head_limit)
    : fd_(fd), limit_(limit), head_limit_(head_limit),
      keep_((limit - head_limit - LEFT_OUT_RESERVE) / 2), head_end_(NOT_YET) {}

bool BoundedLog::add(std::string_view line) {
    if (failed_) {
        return false;
    }
    if (line.size() > keep_) {
        return take(cut_line(line, keep_));
    }
    return take(line);
}

bool BoundedLog::take(std::string_view line) {
    const std::size_t end = written_ + pending_.size();
    const std::size_t line_end = end + line.size();
    if (head_end_ == NOT_YET) {
        if (line_end <= head_limit_) {
            pending_ += line;
            return true;
        }
        head_end_ = end;
    }
    ++after_head_lines_;
    after_head_bytes_ += line.size();
    // Before the first rewrite only the lines that it can keep need remembering: those that
    // end within the tail's kept size below the bound.
    if (past_bound_ || line_end > limit_ - keep_) {
        remember(line);
    }
    if (line_end > limit_) {
        return rewrite_tail();
    }
    pending_ += line;
    return true;
}

void BoundedLog::remember(std::string_view line) {
    ring_ += line;
    ring_lengths_.push_back(line.size());
    std::size_t bytes = ring_.size() - ring_from_;
    while (bytes > keep_ && ring_lengths_.size() > 1) {
        ring_from_ += ring_lengths_.front();
        bytes -= ring_lengths_.front();
        ring_lengths_.pop_front();
    }
    // Moved to the front once as much has gone as is kept: each byte moves once at most.
    if (ring_from_ >= keep_) {
        ring_.erase(0, ring_from_);
        ring_from_ = 0;
    }
}

std::string BoundedLog::left_out_line() const {
    const std::size_t lines = after_head_lines_ - ring_lengths_.size();
    const std::size_t bytes = after_head_bytes_ - (ring_.size() - ring_from_);
    return "[... " + std::to_string(lines) + " lines (" + std::to_string(bytes) +
           " bytes) left out here: the log keeps the session's first and last lines within "
           "its bound ...]\n";
}

// The tail written anew after the head: the left-out line and the remembered lines. The
// newest lines are in the file before the truncation takes away what followed them.
bool BoundedLog::rewrite_tail() {
    if (written_ < head_end_) {
        const std::size_t head_rest = head_end_ - written_;
        if (!write_at(fd_, std::string_view(pending_).substr(0, head_rest), written_)) {
            failed_ = true;
            return false;
        }
        written_ = head_end_;
    }
    pending_.clear();
    std::string tail = left_out_line();
    tail.append(ring_, ring_from_);
    const std::size_t end = head_end_ + tail.size();
    if (!write_at(fd_, tail, head_end_) || ::ftruncate(fd_, static_cast<off_t>(end)) != 0) {
        failed_ = true;
        return false;
    }
    written_ = end;
    past_bound_ = true;
    return true;
}

bool BoundedLog::flush() {
    if (failed_) {
        return false;
    }
    if (pending_.empty()) {
        return true;
    }
    if (!write_at(fd_, pending_, written_)) {
        failed_ = true;
        return false;
    }
    written_ += pending_.size();
    pending_.clear();
    return true;
}

} // namespace platform::posix
