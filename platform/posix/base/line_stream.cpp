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

FileLines::FileLines(int fd, std::size_t max_bytes, std::size_t chunk)
    : fd_(fd), max_bytes_(max_bytes), chunk_(std::max<std::size_t>(chunk, 1)) {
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
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
        if (newline != nullptr) {
            line = std::string_view(begin, static_cast<std::size_t>(newline - begin));
            start_ += line.size() + 1;
            return true;
        }
        if (at_end_) {
            // A file that could not be read whole gives no last line: its reader throws away
            // what it made of the others anyway.
            if (start_ == end_ || status_ != FileRead::read) {
                return false;
            }
            line = std::string_view(begin, end_ - start_);
            start_ = end_;
            return true;
        }
        read_more();
    }
}

// Reads the next chunk behind the unread part, which moves to the front of the buffer first;
// a line longer than the buffer makes it grow, by doubling so that a long line costs few
// copies, but never much beyond the file's size.
void FileLines::read_more() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() - end_ < chunk_) {
        const std::size_t needed = end_ + chunk_;
        const std::size_t doubled = std::max(needed, 2 * buffer_.size());
        buffer_.resize(std::min(doubled, std::max(needed, file_size_ + 1)));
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
