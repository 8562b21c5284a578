// The three standard streams, made whole before anything else opens a descriptor.
#pragma once

namespace platform::posix {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (read-only for 0,
// write-only for 1 and 2). A program started with one of them closed would otherwise hand that
// number to the next file it opens: the X connection could become standard error and take
// every trace line and notice into its protocol stream, and every child (Wine among them)
// would find its own standard streams missing. Returns false when a closed one could not be
// filled; the launcher then goes on as it is.
bool fill_closed_standard_streams();

} // namespace platform::posix
