// Telling a Windows program by its first bytes, in memory and in files.
#include "scratch_dir.h"
#include "windows_executable.h"
#include "windows_image.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform::posix;

struct ContentCase {
    const char* what;
    std::string bytes;
    ProgramContent content;
};

constexpr ProgramContent WINDOWS = ProgramContent::windows_program;
constexpr ProgramContent DAMAGED = ProgramContent::damaged_windows;
constexpr ProgramContent NATIVE = ProgramContent::native_program;
constexpr ProgramContent OTHER = ProgramContent::other;

// A DOS header alone, with e_lfanew written as the four bytes given.
std::string dos_header(const std::string& e_lfanew) {
    // The field starts at 0x3C, so these 60 bytes and the four of e_lfanew make a header of
    // exactly 0x40 bytes.
    std::string bytes(0x3C, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes + e_lfanew;
}

std::vector<ContentCase> content_cases() {
    // The length is given because the literal holds NULs, and a string built from the bare pointer
    // would end at the first.
    const std::string pe("PE\0\0", 4);
    // The signature takes the bytes 0x80 to 0x83, so a cut at 0x84 still holds it whole and a cut
    // at 0x83 loses its last byte.
    const std::string image = windows_image(0x80);
    // In the two byte-order rows the 0x40 bytes of header and 0xC0 of filler put the signature at
    // 0x100. The bytes 00 01 00 00 read little-endian are 0x100 and find it; 00 00 01 00 are
    // 0x10000, far past the end. Once a file starts with MZ its faults make it DAMAGED and not
    // OTHER, and that holds for scripts and plain text too.
    return {
        {"a program", image, WINDOWS},
        {"PE signature right after the DOS header", windows_image(0x40), WINDOWS},
        {"PE signature at the end of the file", image.substr(0, 0x84), WINDOWS},
        {"e_lfanew read little-endian",
         dos_header(std::string("\0\1\0\0", 4)) + std::string(0xC0, 'x') + pe, WINDOWS},
        {"16-bit Windows program (NE): Wine decides", windows_image(0x80, "NE"), WINDOWS},
        {"the same bytes read big-endian would be 0x100",
         dos_header(std::string("\0\0\1\0", 4)) + std::string(0xC0, 'x') + pe, DAMAGED},
        {"MZ and nothing else", "MZ", DAMAGED},
        {"DOS header one byte short", image.substr(0, 0x3F), DAMAGED},
        {"DOS header without the signature", image.substr(0, 0x40), DAMAGED},
        {"signature cut short", image.substr(0, 0x83), DAMAGED},
        {"e_lfanew beyond the file", windows_image(0x80).substr(0, 0x60), DAMAGED},
        {"e_lfanew 0xFFFFFFFF", dos_header("\xff\xff\xff\xff") + pe, DAMAGED},
        {"e_lfanew negative", dos_header(std::string("\0\0\0\x80", 4)) + pe, DAMAGED},
        {"e_lfanew just beyond the limit", dos_header(std::string("\1\0\0\x10", 4)) + pe, DAMAGED},
        {"a DOS program: e_lfanew 0 points at MZ", dos_header(std::string(4, '\0')), DAMAGED},
        {"signature in lower case", windows_image(0x80, std::string("pe\0\0", 4)), DAMAGED},
        {"signature with a wrong byte", windows_image(0x80, std::string("PE\0\1", 4)), DAMAGED},
        {"N alone is no NE header", windows_image(0x80, "N").substr(0, 0x81), DAMAGED},
        {"script that starts with MZ",
         "MZ=1\necho \"$MZ\"\n# a comment long enough to cover a whole DOS header, and more\n",
         DAMAGED},
        {"text file that starts with MZ",
         "MZ is the start of every DOS program. " + std::string(200, 'z'), DAMAGED},
        {"empty file", "", OTHER},
        {"M alone", "M", OTHER},
        {"ZM instead of MZ", "ZM" + image.substr(2), OTHER},
        {"mz in lower case", "mz" + image.substr(2), OTHER},
        {"ELF program",
         "\x7f"
         "ELF\2\1\1" +
             std::string(0x100, '\0'),
         NATIVE},
        {"ELF magic alone: the kernel decides", "\177ELF", NATIVE},
        {"script", "#!/bin/sh\nexit 0\n", NATIVE},
        {"#! alone", "#!", NATIVE},
        {"ELF magic cut short", "\177EL", OTHER},
        {"a comment is no script", "# exit 0\n", OTHER},
        {"a script without #!", "exit 0\n", OTHER},
        {"text", "Rerazoz menu\r\n" + std::string(100, 'x'), OTHER},
        {"a blank before #!", " #!/bin/sh\n", OTHER},
    };
}

TEST(WindowsExecutable, ContentTable) {
    for (const ContentCase& c : content_cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(program_content(c.bytes), c.content);
    }
}

TEST(WindowsExecutable, OffsetLimit) {
    const std::string pe("PE\0\0", 4);
    // The bytes 00 00 00 10 are 0x10000000, the limit itself and still allowed; 0x10000001 on the
    // next line is refused. The offset is given although the bytes end at 0x40, so whether a
    // signature lies there is left to the caller.
    EXPECT_EQ(pe_signature_offset(dos_header(std::string("\0\0\0\x10", 4))), MAX_PE_OFFSET);
    EXPECT_EQ(pe_signature_offset(dos_header(std::string("\1\0\0\x10", 4))), std::nullopt);
    EXPECT_EQ(pe_signature_offset(dos_header(std::string("\x80\0\0\0", 4))), 0x80u);
    // Only the DOS header is looked at: what follows it changes nothing.
    EXPECT_EQ(pe_signature_offset(dos_header(std::string("\x80\0\0\0", 4)) + "anything"), 0x80u);
    // Two bytes are too few to hold e_lfanew, so there is no offset to give.
    EXPECT_EQ(pe_signature_offset("MZ"), std::nullopt);
}

// The file check reads two places of a file; it must answer as the check over the whole
// content does, for every case of the table.
TEST(WindowsExecutable, FilesAnswerAsTheirContent) {
    ScratchDir dir;
    // Numbers the files, so each row has one of its own in the shared directory.
    int n = 0;
    for (const ContentCase& c : content_cases()) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / ("file" + std::to_string(n++));
        write_file(path, c.bytes, 0644);
        EXPECT_EQ(read_program_content(path), c.content);
    }
}

TEST(WindowsExecutable, FilesThatAreNoProgram) {
    ScratchDir dir;
    EXPECT_EQ(read_program_content(dir / "missing"), ProgramContent::unreadable);
    // What exists but is no regular file answers other, while a missing or locked file answers
    // unreadable.
    EXPECT_EQ(read_program_content(dir.path()), ProgramContent::other);
    // A FIFO without a writer must neither block the open nor the read.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(read_program_content(dir / "fifo"), ProgramContent::other);
    // Whatever its mode bits, a Windows program is one.
    write_file(dir / "plain.exe", windows_image(), 0600);
    EXPECT_EQ(read_program_content(dir / "plain.exe"), ProgramContent::windows_program);
    write_file(dir / "locked.exe", windows_image(), 0000);
    // Root may read a file whatever its mode bits, so the refusal shows only for another user.
    if (::geteuid() != 0) {
        EXPECT_EQ(read_program_content(dir / "locked.exe"), ProgramContent::unreadable);
    }
}

} // namespace
