// rerazoz-profile: reads and writes keys of a profile file through the platform's profile
// operations.
//
//   rerazoz-profile get FILE SECTION KEY [DEFAULT [SIZE]]
//   rerazoz-profile get-int FILE SECTION KEY [DEFAULT]
//   rerazoz-profile set FILE SECTION KEY VALUE
//
// Exit status: 0 on success, 1 when a set failed, 2 on a usage error.
#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int exit_usage = 2;
constexpr int exit_failed = 1;

int usage() {
    std::fputs("usage: rerazoz-profile get FILE SECTION KEY [DEFAULT [SIZE]] | get-int FILE "
               "SECTION KEY [DEFAULT] | set FILE SECTION KEY VALUE\n",
               stderr);
    return exit_usage;
}

// A whole decimal number in [low, high]; anything else (signs where none fit, junk, overflow)
// is a usage error.
bool parse_number(const char* text, long long low, unsigned long long high, long long& value) {
    if (*text == '\0' || std::strchr(" \t\n\v\f\r", *text) || (low >= 0 && *text == '-')) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    if (low >= 0) {
        const unsigned long long parsed = std::strtoull(text, &end, 10);
        if (errno != 0 || *end != '\0' || parsed > high) {
            return false;
        }
        value = static_cast<long long>(parsed);
        return true;
    }
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > static_cast<long long>(high)) {
        return false;
    }
    value = parsed;
    return true;
}

void print_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int get(int count, char** args) {
    if (count < 3 || count > 5) {
        return usage();
    }
    std::size_t size = platform::PROFILE_NO_LIMIT;
    if (count == 5) {
        long long parsed = 0;
        if (!parse_number(args[4], 0, SIZE_MAX >> 1, parsed)) {
            return usage();
        }
        size = static_cast<std::size_t>(parsed);
    }
    const char* default_value = count >= 4 ? args[3] : "";
    print_line(platform::read_profile_string(args[1], args[2], default_value, size, args[0]));
    return 0;
}

int get_int(int count, char** args) {
    if (count < 3 || count > 4) {
        return usage();
    }
    long long default_value = 0;
    if (count == 4 && !parse_number(args[3], INT_MIN, INT_MAX, default_value)) {
        return usage();
    }
    const unsigned value =
        platform::read_profile_int(args[1], args[2], static_cast<int>(default_value), args[0]);
    print_line(std::to_string(value));
    return 0;
}

int set(int count, char** args) {
    if (count != 4) {
        return usage();
    }
    return platform::write_profile_string(args[1], args[2], args[3], args[0]) ? 0 : exit_failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    const int count = argc - 2;
    char** args = argv + 2;
    if (command == "get") {
        return get(count, args);
    }
    if (command == "get-int") {
        return get_int(count, args);
    }
    if (command == "set") {
        return set(count, args);
    }
    return usage();
}
