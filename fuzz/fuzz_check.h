// What the fuzz targets share: a check whose failure is a finding, reported the way a crash
// is (so libFuzzer keeps the input and the replay of the regression folder fails), and a
// printable form of arbitrary bytes for the report.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Bytes as a C string literal would write them: printable ASCII as it is, the rest escaped.
inline std::string shown(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out + "\"";
}

[[noreturn]] inline void fuzz_failure(const char* file, int line, const char* condition,
                                      const std::string& details) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", file, line, condition,
                 details.c_str());
    std::fflush(stderr);
    std::abort();
}

// `details` is only built when the check fails.
#define FUZZ_CHECK(condition, details)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fuzz_failure(__FILE__, __LINE__, #condition, (details));                               \
        }                                                                                          \
    } while (0)
