#include "pipe_drain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform::posix {

namespace {

// One read at the most: as much as a pipe holds by default. Shared by every drain, as the
// launcher reads one pipe at a time and keeps nothing of a read but the line begun.
constexpr std::size_t READ_SIZE = 64 * 1024;

char g_buffer[READ_SIZE];

} // namespace

bool make_drained_pipe(OwnedDescriptor& read_end, OwnedDescriptor& write_end) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    read_end = OwnedDescriptor(ends[0]);
    write_end = OwnedDescriptor(ends[1]);
    // Only the read end's file is made non-blocking: the write end's is the child's own.
    return ::fcntl(read_end.get(), F_SETFL, O_NONBLOCK) == 0;
}

PipeDrain::PipeDrain(OwnedDescriptor read_end, std::size_t line_limit)
    : pipe_(std::move(read_end)), line_limit_(line_limit) {}

bool PipeDrain::read_available(DrainSink& sink, std::size_t budget) {
    while (pipe_.is_open() && budget > 0) {
        const ssize_t got = ::read(pipe_.get(), g_buffer, std::min(budget, READ_SIZE));
        if (got > 0) {
            const auto bytes = static_cast<std::size_t>(got);
            take(sink, std::string_view(g_buffer, bytes));
            budget -= bytes;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return true;
        }
        close(sink);
    }
    return pipe_.is_open();
}

void PipeDrain::take(DrainSink& sink, std::string_view bytes) {
    sink.take_bytes(bytes);
    for (;;) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            break;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (!line_begun_ && end <= line_limit_) {
            // A line whole within this read: handed on from the buffer, not copied.
            sink.take_line(bytes.substr(0, end), 0);
        } else {
            keep_part(bytes.substr(0, end));
            sink.take_line(line_, left_out_);
            line_.clear();
            left_out_ = 0;
            line_begun_ = false;
        }
        bytes.remove_prefix(end + 1);
    }
    if (!bytes.empty()) {
        keep_part(bytes);
        line_begun_ = true;
    }
}

void PipeDrain::keep_part(std::string_view part) {
    const std::size_t room = line_limit_ - std::min(line_limit_, line_.size());
    const std::size_t kept = std::min(room, part.size());
    line_.append(part.substr(0, kept));
    left_out_ += part.size() - kept;
}

void PipeDrain::finish_line(DrainSink& sink) {
    if (!line_begun_) {
        return;
    }
    sink.take_line(line_, left_out_);
    line_.clear();
    left_out_ = 0;
    line_begun_ = false;
}

void PipeDrain::close(DrainSink& sink) {
    finish_line(sink);
    pipe_.reset();
}

} // namespace platform::posix
