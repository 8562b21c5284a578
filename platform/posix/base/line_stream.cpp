#include "line_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

bool TextLines::next_line(std::string_view& line) {
    if (at_ >= text_.size()) {
        return false;
    }
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) {
        end = text_.size();
    }
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
}

FileLines::FileLines(int fd, std::size_t max_bytes, std::size_t max_line, std::size_t chunk)
    : fd_(fd), max_bytes_(max_bytes), max_line_(std::max<std::size_t>(max_line, 1)),
      chunk_(std::max<std::size_t>(chunk, 1)) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        status_ = FileRead::failed;
    } else if (!S_ISREG(info.st_mode)) {
        status_ = FileRead::not_regular;
    } else if (static_cast<std::size_t>(info.st_size) > max_bytes_) {
        status_ = FileRead::too_large;
    }
    file_size_ = static_cast<std::size_t>(info.st_size);
    at_end_ = status_ != FileRead::read;
}

bool FileLines::next_line(std::string_view& line) {
    for (;;) {
        const char* begin = buffer_.data() + start_;
        if (const char* newline = find_line_end()) {
            const auto length = static_cast<std::size_t>(newline - begin);
            line = std::string_view(begin, std::min(length, max_line_));
            start_ += length + 1;
            searched_ = start_;
            return true;
        }
        if (at_end_) {
            // A file that could not be read whole gives no last line: its reader throws away
            // what it made of the others anyway.
            if (start_ == end_ || status_ != FileRead::read) {
                return false;
            }
            line = std::string_view(begin, std::min(end_ - start_, max_line_));
            start_ = end_;
            searched_ = end_;
            return true;
        }
        read_more();
    }
}

// Only the bytes not yet searched are: a line that comes in many chunks is searched once.
const char* FileLines::find_line_end() {
    const char* from = buffer_.data() + searched_;
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - searched_));
    if (newline == nullptr) {
        scanned_ += end_ - searched_;
        searched_ = end_;
        return nullptr;
    }
    scanned_ += static_cast<std::size_t>(newline - from) + 1;
    return newline;
}

// Reads the next chunk behind the unread part, which moves to the front of the buffer first;
// a line longer than the buffer makes it grow, by doubling so that a long line costs few
// copies, but never much beyond the file's size nor beyond the longest line kept. Of a line
// longer than that, only its head stays: the chunks after it are read into the same place.
void FileLines::read_more() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        searched_ -= start_;
        start_ = 0;
    }
    // Everything unread has been searched and holds no line end: it is all one line.
    if (end_ > max_line_) {
        end_ = max_line_;
        searched_ = max_line_;
    }
    if (buffer_.size() - end_ < chunk_) {
        const std::size_t needed = end_ + chunk_;
        const std::size_t doubled = std::max(needed, 2 * buffer_.size());
        const std::size_t largest = std::min(file_size_ + 1, max_line_ + chunk_);
        buffer_.resize(std::max(needed, std::min(doubled, largest)));
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, chunk_);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            status_ = FileRead::failed;
        } else if (total_ + static_cast<std::size_t>(got) > max_bytes_) {
            status_ = FileRead::too_large;
        }
        if (got <= 0 || status_ != FileRead::read) {
            at_end_ = true;
            return;
        }
        total_ += static_cast<std::size_t>(got);
        end_ += static_cast<std::size_t>(got);
        return;
    }
}

} // namespace platform::posix
