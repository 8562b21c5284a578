// Telling a Windows program from any other file by its first bytes, as Wine and the Windows
// loader tell it: a DOS header ("MZ") whose e_lfanew field points at the PE signature
// "PE\0\0" inside the file, or at the "NE" of a 16-bit Windows program. A program copied from
// Windows media keeps that content whatever its name and its mode bits on Linux. A file that
// starts with "MZ" but has no such header is a Windows program that can't be loaded (cut off
// in a copy, or damaged): the Windows loader refuses it with a bad-format error, and so does
// the launcher, rather than taking it for something else. A native program is told by the
// first bytes the kernel starts a program by: an ELF header or a script's "#!".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The DOS header: "MZ" at offset 0 and e_lfanew, little-endian, at offset 0x3C.
inline constexpr std::size_t DOS_HEADER_SIZE = 0x40;
inline constexpr std::size_t PE_OFFSET_FIELD = 0x3C;
// The largest e_lfanew taken. A real program's PE header follows its DOS stub within the
// first kilobytes; an offset beyond 256 MiB (or a negative one, read as signed) gives no program
// that could be loaded, and is refused without reading there.
inline constexpr std::uint32_t MAX_PE_OFFSET = 0x10000000;
inline constexpr std::string_view PE_SIGNATURE{"PE\0\0", 4};
// The header of a 16-bit Windows program; whether Wine can run it is Wine's to decide.
inline constexpr std::string_view NE_SIGNATURE{"NE"};
// The first bytes of the native programs that the kernel starts: an ELF file and a script.
inline constexpr std::string_view ELF_MAGIC{"\177ELF"};
inline constexpr std::string_view SCRIPT_MAGIC{"#!"};

// The offset of the PE signature that the DOS header in `first_bytes` (a file's first bytes;
// only the first DOS_HEADER_SIZE are looked at) points at. Nothing when they are fewer than a
// whole DOS header, do not start with "MZ", or point beyond MAX_PE_OFFSET.
std::optional<std::uint32_t> pe_signature_offset(std::string_view first_bytes);

// What the first bytes of a program file say.
enum class ProgramContent {
    unreadable,      // the file can't be opened for reading
    windows_program, // "MZ", and the header it points at has the PE or the NE signature
    damaged_windows, // "MZ", but the DOS header is cut off, or points out of range, beyond the
                     // end of the file or at neither signature
    native_program,  // an ELF file or a script ("#!"), whether or not it would start
    other,           // anything else: an empty file, text, data, a directory, a FIFO
};

// What `content` (a file's bytes from its start, the whole file or at least up to the end of
// the signature its DOS header points at) is as a program: never `unreadable`.
ProgramContent program_content(std::string_view content);

// Reads at most the DOS header of `path` and the four bytes at the offset it gives (two reads
// of an open descriptor, none of the rest of the file). Never blocks: a FIFO or a device
// opens without waiting and reads as whatever it has now.
ProgramContent read_program_content(const std::string& path);

} // namespace platform::posix
