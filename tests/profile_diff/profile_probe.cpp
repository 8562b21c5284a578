// The differential probe: runs the generated case table and prints one line per read and per
// write. Built for Windows it calls GetPrivateProfileStringA, GetPrivateProfileIntA and
// WritePrivateProfileStringA; built for Linux it calls the profile engine. run_diff.sh runs
// the Windows build under Wine and the Linux build side by side and compares the two outputs.
//
//   profile_probe DIRECTORY    (an empty directory for the case files, in the native form)
#include "profile_cases.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include "profile_engine.h"
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
const char separator = '\\';

// One byte more than the size is allocated, so data() points at real storage even for size 0. The
// API is still told the true size, and strnlen stops there if no NUL comes first. A size of 4 on
// "abcdef" gives "abc".
std::string read_string(const std::string& file, const profile_cases::Operation& read) {
    std::vector<char> buffer(read.size + 1, '\0');
    GetPrivateProfileStringA(read.section.c_str(), read.key.c_str(), read.text.c_str(),
                             buffer.data(), read.size, file.c_str());
    return read.size == 0 ? std::string()
                          : std::string(buffer.data(), strnlen(buffer.data(), read.size));
}

// The API returns an unsigned number, so a negative result prints as its value modulo 2^32, for
// example -12 as 4294967284.
unsigned read_int(const std::string& file, const profile_cases::Operation& read) {
    return GetPrivateProfileIntA(read.section.c_str(), read.key.c_str(), read.number_default,
                                 file.c_str());
}

// An empty key or value is passed as an empty string, never as null; a null would make the API
// delete the key or the whole section.
bool write_string(const std::string& file, const profile_cases::Operation& write) {
    return WritePrivateProfileStringA(write.section.c_str(), write.key.c_str(), write.text.c_str(),
                                      file.c_str()) != FALSE;
}

void make_directory(const std::string& path) {
    CreateDirectoryA(path.c_str(), nullptr);
}

// Also keeps the output free of CR LF, so that it compares with the Linux one.
unsigned code_page() {
    // main() calls this while building the arguments of its first printf, so the mode is set
    // before anything is written.
    _setmode(_fileno(stdout), _O_BINARY);
    return GetACP();
}
#else
const char separator = '/';

std::string read_string(const std::string& file, const profile_cases::Operation& read) {
    return profile_engine::get_string(file, read.section.c_str(), read.key.c_str(),
                                      read.text.c_str(), read.size);
}

unsigned read_int(const std::string& file, const profile_cases::Operation& read) {
    return profile_engine::get_int(file, read.section.c_str(), read.key.c_str(),
                                   read.number_default);
}

bool write_string(const std::string& file, const profile_cases::Operation& write) {
    return profile_engine::set_string(file, write.section.c_str(), write.key.c_str(),
                                      write.text.c_str());
}

void make_directory(const std::string& path) {
    mkdir(path.c_str(), 0777);
}

unsigned code_page() {
    // Printed in the first line of the output, which therefore differs from the Windows one unless
    // that build reports 1252 too.
    return 1252;
}
#endif

// Printable ASCII as it is, everything else as \xHH; long runs of one byte shortened.
std::string shown(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == text[i]) {
            ++run;
        }
        // As a plain char, a byte from 0x80 up may be negative and would print as FFFFFFE9 instead
        // of E9.
        const auto byte = static_cast<unsigned char>(text[i]);
        char piece[32];
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            std::snprintf(piece, sizeof piece, "%c", byte);
        } else {
            std::snprintf(piece, sizeof piece, "\\x%02X", byte);
        }
        // Nine equal bytes print as x{9}, eight are written out. A short run moves on by one byte
        // and is counted again, giving 8, 7, 6 and so on, so it never reaches the short form.
        if (run > 8) {
            out += piece + std::string("{") + std::to_string(run) + "}";
            i += run;
        } else {
            out += piece;
            ++i;
        }
    }
    return '"' + out + '"';
}

// Prints only the fields the kind uses: a get_int leaves out text and size, a set leaves out the
// size.
std::string describe(const profile_cases::Operation& op) {
    using profile_cases::Operation;
    const std::string names = shown(op.section) + " " + shown(op.key);
    switch (op.kind) {
    case Operation::get:
        return "get " + names + " " + shown(op.text) + " " + std::to_string(op.size);
    case Operation::get_int:
        return "get-int " + names + " " + std::to_string(op.number_default);
    case Operation::set:
        return "set " + names + " " + shown(op.text);
    }
    return "?";
}

std::string run(const std::string& file, const profile_cases::Operation& op) {
    using profile_cases::Operation;
    switch (op.kind) {
    case Operation::get:
        return shown(read_string(file, op));
    case Operation::get_int:
        return std::to_string(read_int(file, op));
    case Operation::set:
        return write_string(file, op) ? "ok" : "failed";
    }
    return "?";
}

// Puts the file system into the state the case asks for and returns the path that all its
// operations share. For missing_dir nothing is created, and "missing" must not exist in the work
// directory.
std::string prepare(const std::string& directory, std::size_t number,
                    const profile_cases::Case& c) {
    char name[32];
    std::snprintf(name, sizeof name, "c%05u.ini", static_cast<unsigned>(number));
    using profile_cases::Place;
    if (c.place == Place::missing_dir) {
        return directory + separator + "missing" + separator + name;
    }
    const std::string path = directory + separator + name;
    if (c.place == Place::directory) {
        make_directory(path);
    } else if (c.exists) {
        // Binary mode keeps the bytes exact, as text mode on Windows would turn each LF into CR
        // LF. When exists is false nothing is written, and a file left over from an earlier run
        // would be found instead, hence the empty directory.
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file) {
            std::fwrite(c.content.data(), 1, c.content.size(), file);
            std::fclose(file);
        }
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_probe DIRECTORY\n");
        return 2;
    }
    std::printf("code page %u\n", code_page());
    const std::vector<profile_cases::Case> cases = profile_cases::all_cases();
    for (std::size_t number = 0; number < cases.size(); ++number) {
        const profile_cases::Case& c = cases[number];
        const std::string file = prepare(argv[1], number, c);
        std::size_t step = 0;
        for (const profile_cases::Operation& op : c.operations) {
            // The operation runs while the arguments are built, so a set is finished before the
            // first probe below reads the file.
            std::printf("%05u %s %u: %s = %s\n", static_cast<unsigned>(number), c.title.c_str(),
                        static_cast<unsigned>(step++), describe(op).c_str(), run(file, op).c_str());
            if (op.kind != profile_cases::Operation::set) {
                continue;
            }
            // Probe lines carry the number of the set they follow; step has already moved on, so 1
            // is taken off.
            for (const profile_cases::Operation& probe : c.probes) {
                std::printf("%05u %s %u:   then %s = %s\n", static_cast<unsigned>(number),
                            c.title.c_str(), static_cast<unsigned>(step - 1),
                            describe(probe).c_str(), run(file, probe).c_str());
            }
        }
    }
    // Goes to stderr, which keeps the count out of the result lines on stdout.
    std::fprintf(stderr, "%u cases\n", static_cast<unsigned>(cases.size()));
    return 0;
}
