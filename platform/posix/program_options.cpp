/*
 * Compares the sole argument with two literals, builds the whole reply first and then sends it
 * with raw write calls, so that a failed write shows in the exit status.
 */
#include "program_options.h"

#include "standard_error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace platform::posix {

namespace {

// 0 when the whole text went out, else the error number.
int write_standard_output(std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing sets no errno, so EIO stands in; returning 0 there would read
        // as success.
        if (put <= 0) {
            return put < 0 ? errno : EIO;
        }
        // A pipe may take only part: of 20 bytes with 8 put, the last 12 go out next.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

} // namespace

std::optional<int> answer_program_option(int argc, char** argv, std::string_view name,
                                         std::string_view usage) {
    if (argc != 2) {
        return std::nullopt;
    }
    const std::string_view option = argv[1];
    std::string text;
    if (option == "--version") {
        text = std::string(name) + " " RRZ_VERSION "\n";
    } else if (option == "--help") {
        text = usage;
    } else {
        return std::nullopt;
    }
    const int error = write_standard_output(text);
    if (error != 0) {
        write_standard_error(std::string(name) + ": standard output: " + std::strerror(error) +
                             "\n");
        return 1;
    }
    return 0;
}

} // namespace platform::posix
