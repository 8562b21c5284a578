#include "scratch_dir.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::atomic<unsigned> scratch_count{0};

} // namespace

ScratchDir::ScratchDir() {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    // Process id and a counter keep two runs of the program, and two fixtures, apart.
    const std::string base = std::string(temp) + "rrz-win32-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(scratch_count++);
    CreateDirectoryA(base.c_str(), nullptr);
    path_ = base;
}

ScratchDir::~ScratchDir() {
    // The current directory must not hold the tree that is going away.
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    SetCurrentDirectoryA(temp);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string quoted(const std::string& text) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" + string.
    std::string word(1, '"');
    word += text;
    word += '"';
    return word;
}

std::string own_program_path() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
