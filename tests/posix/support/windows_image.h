// The first bytes of a Windows program, enough for the launcher to take a file for one: a
// DOS header whose e_lfanew points at the PE signature. It does not run.
#pragma once

#include <cstdint>
#include <string>

// A DOS header with e_lfanew = `pe_offset`, padding up to that offset, then `signature`.
inline std::string windows_image(std::uint32_t pe_offset = 0x80,
                                 const std::string& signature = std::string("PE\0\0", 4)) {
    std::string bytes(pe_offset > 0x40 ? pe_offset : 0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) {
        bytes[0x3C + i] = static_cast<char>((pe_offset >> (8 * i)) & 0xFF);
    }
    bytes.resize(pe_offset);
    bytes += signature;
    // The start of a COFF header for i386, as a real program has it.
    bytes += std::string("\x4c\x01\x01\x00", 4);
    return bytes;
}
