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

// What a file is, from its first bytes `header` (at most the DOS header), the offset that they
// give and the bytes found there (at most four; fewer where the file ends).
ProgramContent content_of(std::string_view header, std::optional<std::uint32_t> offset,
                          std::string_view signature) {
    if (header.starts_with(ELF_MAGIC) || header.starts_with(SCRIPT_MAGIC)) {
        return ProgramContent::native_program;
    }
    if (!header.starts_with("MZ")) {
        return ProgramContent::other;
    }
    if (offset && (signature == PE_SIGNATURE || signature.starts_with(NE_SIGNATURE))) {
        return ProgramContent::windows_program;
    }
    return ProgramContent::damaged_windows;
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

ProgramContent program_content(std::string_view content) {
    const std::optional<std::uint32_t> offset = pe_signature_offset(content);
    return content_of(content.substr(0, DOS_HEADER_SIZE), offset,
                      offset && *offset <= content.size()
                          ? content.substr(*offset, PE_SIGNATURE.size())
                          : std::string_view());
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
    char signature[PE_SIGNATURE.size()];
    const std::size_t found =
        offset ? read_at(file.get(), signature, sizeof signature, static_cast<off_t>(*offset)) : 0;
    return content_of({header, got}, offset, {signature, found});
}

} // namespace platform::posix
