#include "windows_executable.h"

#include "owned_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// Reads up to `size` bytes at `offset`, retrying interruptions; what a short file has there.
std::size_t read_at(int fd, char* buffer, std::size_t size, off_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace

std::optional<std::uint32_t> pe_signature_offset(std::string_view first_bytes) {
    if (first_bytes.size() < DOS_HEADER_SIZE || first_bytes.substr(0, 2) != "MZ") {
        return std::nullopt;
    }
    std::uint32_t offset = 0;
    for (std::size_t i = 4; i-- > 0;) {
        offset = offset << 8 | static_cast<unsigned char>(first_bytes[PE_OFFSET_FIELD + i]);
    }
    if (offset > MAX_PE_OFFSET) {
        return std::nullopt;
    }
    return offset;
}

bool is_windows_executable(std::string_view content) {
    const std::optional<std::uint32_t> offset = pe_signature_offset(content);
    return offset && *offset <= content.size() &&
           content.substr(*offset, PE_SIGNATURE.size()) == PE_SIGNATURE;
}

ProgramContent read_program_content(const std::string& path) {
    const OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.is_open()) {
        return ProgramContent::unreadable;
    }
    char header[DOS_HEADER_SIZE];
    // A FIFO or a directory can't be read at an offset: that reads as nothing, not a program.
    const std::size_t got = read_at(file.get(), header, sizeof header, 0);
    const std::optional<std::uint32_t> offset = pe_signature_offset({header, got});
    if (!offset) {
        return ProgramContent::other;
    }
    char signature[PE_SIGNATURE.size()];
    const std::size_t found =
        read_at(file.get(), signature, sizeof signature, static_cast<off_t>(*offset));
    return std::string_view(signature, found) == PE_SIGNATURE ? ProgramContent::windows_program
                                                              : ProgramContent::other;
}

} // namespace platform::posix
