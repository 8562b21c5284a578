#include "child_output.h"

#include "output_memory.h"
#include "own_stream.h"
#include "pipe_drain.h"
#include "session_log.h"

#include <algorithm>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// What one wake reads of one pipe at the most: a pipe's default capacity, so that the wait
// gets back to its other descriptors, the child's end among them, after each read.
constexpr std::size_t READ_PER_WAKE = 64 * 1024;
// What is read of a pipe after its child has ended: what it holds, unless a process that holds
// it writes on as fast as it is read, which must not keep the launcher.
constexpr std::size_t READ_AT_END = 1024 * 1024;
// Earlier children's pipes that processes they started still hold, read at every wait: the
// oldest is closed when there would be more. A session's Wine holds those of the first Windows
// child whose start started its server, two; a game's helpers left running each hold theirs.
constexpr std::size_t EARLIER_PIPES = 16;

OwnStream& own_stream(int fd) {
    static OwnStream output(STDOUT_FILENO);
    static OwnStream error(STDERR_FILENO);
    return fd == STDOUT_FILENO ? output : error;
}

const char* stream_name(int fd) {
    return fd == STDOUT_FILENO ? "standard output" : "standard error";
}

// The name of the stream that a pipe read as `fd` stands for: both where they share it.
std::string stream_names(int fd) {
    return own_streams_are_one() ? "standard output and error" : stream_name(fd);
}

// The last child's last words.
OutputMemory g_memory;

// One pipe of a child's: its bytes on to the launcher's own stream of the same number, its
// lines into the log.
class OutputPipe final : public DrainSink {
  public:
    OutputPipe(OwnedDescriptor read_end, std::string program, int stream)
        : drain(std::move(read_end), CHILD_LINE_LIMIT), program_(std::move(program)),
          stream_(stream) {}

    void take_bytes(std::string_view bytes) override {
        dropped_ += own_stream(stream_).write(bytes);
    }

    void take_line(std::string_view line, std::size_t left_out) override {
        // A Windows program's line ends in CR LF: the stream gets both, the log the line.
        if (left_out == 0 && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (left_out == 0) {
            add_to_session_log(program_, line, {});
        } else {
            add_to_session_log(program_, line,
                               " [... " + std::to_string(left_out) +
                                   " more bytes of this line left out]");
        }
        if (current) {
            g_memory.take(line);
        }
    }

    // The lines that the launcher's own stream did not take, counted in the log.
    void tell_dropped() {
        if (dropped_ == 0) {
            return;
        }
        // Into the log alone: the stream that took no more would not take this either.
        add_to_session_log(std::to_string(dropped_) + " lines of " + program_ + "'s " +
                           stream_names(stream_) + " did not reach the launcher's own " +
                           stream_names(stream_) + ", which took no more at the time");
        dropped_ = 0;
    }

    PipeDrain drain;
    bool current = true; // the pipe of the child being waited for

  private:
    std::string program_;
    int stream_;
    std::size_t dropped_ = 0;
};

// The two pipes of a child before its start: the read ends, and the write ends it gets.
struct Pipes {
    OwnedDescriptor output_read;
    OwnedDescriptor error_read;
    ChildStreams streams;
};

std::vector<std::unique_ptr<OutputPipe>> g_pipes;
std::optional<Pipes> g_next;
// The launcher's copies of the last child's write ends, kept until the next child has started:
// a child's exit closes its descriptors before it is reported as ended, and a pipe whose last
// writer went would wake the wait once for that and once more for the end, and cost the
// hand-over its reading and closing.
ChildStreams g_running;

std::optional<Pipes> make_pipes() {
    Pipes pipes;
    if (!make_drained_pipe(pipes.error_read, pipes.streams.error) ||
        (!own_streams_are_one() && !make_drained_pipe(pipes.output_read, pipes.streams.output))) {
        return std::nullopt;
    }
    return pipes;
}

void remove_closed() {
    std::erase_if(g_pipes, [](const auto& pipe) { return pipe->drain.descriptor() < 0; });
}

// The current child's pipes come last, so the oldest earlier ones are first.
void keep_earlier_within_bound() {
    std::size_t earlier = 0;
    for (const auto& pipe : g_pipes) {
        earlier += pipe->current ? 0 : 1;
    }
    for (auto& pipe : g_pipes) {
        if (earlier <= EARLIER_PIPES) {
            break;
        }
        if (!pipe->current) {
            pipe->drain.close(*pipe);
            pipe->tell_dropped();
            --earlier;
        }
    }
    remove_closed();
}

} // namespace

const ChildStreams* next_child_streams() {
    prepare_child_output();
    return g_next ? &g_next->streams : nullptr;
}

void child_output_started(std::string_view program) {
    if (!g_next) {
        return;
    }
    Pipes pipes = std::move(*g_next);
    g_next.reset();
    g_memory.forget();
    const std::string name(program);
    if (pipes.output_read.is_open()) {
        g_pipes.push_back(
            std::make_unique<OutputPipe>(std::move(pipes.output_read), name, STDOUT_FILENO));
    }
    g_pipes.push_back(
        std::make_unique<OutputPipe>(std::move(pipes.error_read), name, STDERR_FILENO));
    // The copies kept through the last child's end go now, while this child starts: its pipes
    // then end when the last process that the child started lets them go.
    g_running = std::move(pipes.streams);
}

void prepare_child_output() {
    if (!g_next) {
        g_next = make_pipes();
    }
}

std::size_t child_output_slots(pollfd* slots, std::size_t room) {
    const std::size_t count = std::min(room, g_pipes.size());
    for (std::size_t i = 0; i < count; ++i) {
        slots[i] = {g_pipes[i]->drain.descriptor(), POLLIN, 0};
    }
    return count;
}

void read_child_output(const pollfd* slots, std::size_t count) {
    bool closed = false;
    for (std::size_t i = 0; i < count && i < g_pipes.size(); ++i) {
        OutputPipe& pipe = *g_pipes[i];
        if (slots[i].revents != 0 && !pipe.drain.read_available(pipe, READ_PER_WAKE)) {
            pipe.tell_dropped();
            closed = true;
        }
    }
    if (closed) {
        remove_closed();
    }
}

void end_child_output(const pollfd* slots, std::size_t count) {
    for (std::size_t i = 0; i < g_pipes.size(); ++i) {
        OutputPipe& pipe = *g_pipes[i];
        const bool marked = slots == nullptr || i >= count || slots[i].revents != 0;
        if (!pipe.current) {
            // An earlier child's, as at every wake.
            if (slots != nullptr && i < count && slots[i].revents != 0 &&
                !pipe.drain.read_available(pipe, READ_PER_WAKE)) {
                pipe.tell_dropped();
            }
            continue;
        }
        // A pipe that the poll of the child's end found empty holds nothing of the child's: it
        // wrote all it wrote before its end.
        if (!marked || pipe.drain.read_available(pipe, READ_AT_END)) {
            pipe.drain.finish_line(pipe);
        }
        pipe.tell_dropped();
        pipe.current = false;
    }
    remove_closed();
    keep_earlier_within_bound();
}

void close_child_output() {
    for (auto& pipe : g_pipes) {
        if (pipe->drain.read_available(*pipe, READ_AT_END)) {
            pipe->drain.close(*pipe);
        }
        pipe->tell_dropped();
    }
    g_pipes.clear();
    g_next.reset();
    g_running = ChildStreams{};
}

LastWords last_child_words() {
    return {g_memory.lines(), g_memory.crashed()};
}

} // namespace platform::posix
