// Fuzz target of the check that tells a Windows program by its first bytes.
//
// The input is a file's content. Checked:
// - the file check, which reads only the DOS header and the four bytes that it points at,
//   answers as the check over the whole content does;
// - a file is a Windows program, loadable or damaged, exactly when it starts with "MZ";
// - a file is a native program exactly when it starts with an ELF header or "#!";
// - a program's PE or NE signature lies inside the content at the offset its header gives;
// - only the DOS header decides that offset: what follows it changes nothing.
#include "fuzz_check.h"
#include "windows_executable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace platform::posix;

// The content as a file of its own, read through its name as the search reads a program.
ProgramContent content_of_file(std::string_view bytes) {
    const int fd = ::memfd_create("program", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0, std::string("memfd_create failed"));
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        FUZZ_CHECK(n > 0, "write of " + std::to_string(bytes.size()) + " bytes failed");
        put += static_cast<std::size_t>(n);
    }
    const ProgramContent content = read_program_content("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ProgramContent content = program_content(bytes);

    FUZZ_CHECK(content_of_file(bytes) == content,
               "the file check disagrees with the content check for " + shown(bytes));
    const bool windows =
        content == ProgramContent::windows_program || content == ProgramContent::damaged_windows;
    FUZZ_CHECK(windows == bytes.starts_with("MZ"),
               "\"MZ\" does not decide whether " + shown(bytes) + " is a Windows program");
    FUZZ_CHECK((content == ProgramContent::native_program) ==
                   (bytes.starts_with(ELF_MAGIC) || bytes.starts_with(SCRIPT_MAGIC)),
               "ELF or \"#!\" does not decide whether " + shown(bytes) + " is a native program");

    const std::optional<std::uint32_t> offset = pe_signature_offset(bytes);
    if (content == ProgramContent::windows_program) {
        FUZZ_CHECK(offset && *offset <= MAX_PE_OFFSET &&
                       (bytes.substr(*offset, 4) == PE_SIGNATURE ||
                        bytes.substr(*offset, 2) == NE_SIGNATURE),
                   "no PE or NE signature where the header of " + shown(bytes) + " points");
    }
    if (size >= DOS_HEADER_SIZE) {
        FUZZ_CHECK(pe_signature_offset(std::string(bytes) + "PE\0\0 trailing bytes") == offset,
                   "bytes after the DOS header change the offset for " + shown(bytes));
    } else {
        FUZZ_CHECK(!offset, "an offset from a header cut short: " + shown(bytes));
    }
    return 0;
}
