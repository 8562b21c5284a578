// What the children write on their standard output and error, read by the launcher while it
// waits for them: each line goes into the session log marked with the program ("mymenu:
// err:module:..."), and the bytes go on, as they were written, to the launcher's own standard
// output and error, where a player in a terminal sees them as before.
//
// Each child gets a pipe of its own as descriptor 1 and one as descriptor 2 (one pipe for both
// where the launcher's own are one file, a terminal mostly, which then gets the child's lines
// in the order it wrote them). The wait for the
// child polls their read ends beside the child (process.cpp), so a child that writes fast is
// read as fast as it writes, and a line that the launcher's own stream won't take at once is
// dropped there (and counted in the log), never held. Once the child has ended, what its pipes
// hold is read without waiting; a process it started that holds them still (wineserver and
// Wine's services, a game's helper) is read at every later wait for the rest of the session, so
// it neither blocks on a full pipe nor loses its lines, and is never waited for.
#pragma once

#include "owned_descriptor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pollfd;

namespace platform::posix {

// A line of a child's is kept whole in the log up to this many bytes; a longer one keeps this
// much, with a note of how much was left out (the launcher's own stream gets it whole).
inline constexpr std::size_t CHILD_LINE_LIMIT = 4096;

// The write ends a child gets as its descriptors 1 and 2: one pipe for both where the
// launcher's own two streams are one file (own_streams_are_one), `error` then not open.
struct ChildStreams {
    OwnedDescriptor output;
    OwnedDescriptor error;
};

// The write ends that the next child gets as its descriptors 1 and 2: the pipes made ahead by
// prepare_child_output, or made now. Null when the kernel gives no pipes: the child then gets
// the launcher's own streams, as it did before there were pipes. The same until a child starts
// with them; a start that fails leaves them for the next.
const ChildStreams* next_child_streams();

// The next child has started with those pipes: from now on they are read as its output, their
// lines marked with `program` (the command line's first word). The launcher keeps its copies of
// the write ends until the next child has started.
void child_output_started(std::string_view program);

// Makes the pipes of the next child ahead of its start, while this one runs, so that they cost
// the hand-over nothing.
void prepare_child_output();

// The slots of a poll for every pipe that is read: at most `room` of them; how many were
// filled. read_child_output takes the same slots back after the poll.
std::size_t child_output_slots(pollfd* slots, std::size_t room);
void read_child_output(const pollfd* slots, std::size_t count);

// The child has ended, as the poll of `slots` (`count` of them, as child_output_slots gave
// them) found: what its pipes hold is read, and a line it left without its end is logged. They
// stay open while another process holds them. Without slots (an end that no poll saw), every
// pipe of the child's is read.
void end_child_output(const pollfd* slots, std::size_t count);

// The session is over: what every pipe holds now is read, and all are closed; a process that
// holds one finds no reader from then on.
void close_child_output();

// The last child's last words, for a box that tells why Wine could not run it.
struct LastWords {
    std::vector<std::string> lines; // its last error lines (see is_wine_error_line)
    bool crashed = false;           // Wine told that the program crashed (is_wine_crash_line)
};
LastWords last_child_words();

} // namespace platform::posix
