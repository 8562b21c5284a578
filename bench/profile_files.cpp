#include "profile_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int KEYS_PER_SECTION = 8;

std::string filler_section(int number) {
    char line[96];
    std::snprintf(line, sizeof line, "[Section%05d]\r\n", number);
    std::string text = line;
    for (int key = 1; key <= KEYS_PER_SECTION; ++key) {
        std::snprintf(line, sizeof line, "Key%d=value of key %d in section %05d\r\n", key, key,
                      number);
        text += line;
    }
    return text;
}

} // namespace

std::string profile_text(std::size_t size) {
    std::string text = std::string("[") + FIRST_SECTION + "]\r\n" + FIRST_KEY + "=" + FIRST_VALUE +
                       "\r\nRestart=NO\r\nEnds_in=OK\r\n";
    const std::string last = std::string("[") + LAST_SECTION +
                             "]\r\nscn_filename=bench.scn\r\nCMP_File=GItaly.CMP\r\n"
                             "Nationality=1\r\n" +
                             LAST_KEY + "=" + LAST_VALUE + "\r\n";
    for (int number = 1;; ++number) {
        const std::string section = filler_section(number);
        if (text.size() + section.size() + last.size() > size) {
            break;
        }
        text += section;
    }
    return text + last;
}

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/rrz-profile-bench-XXXXXX";
    if (::mkdtemp(pattern)) {
        path_ = pattern;
    }
}

ScratchDir::~ScratchDir() {
    if (ok()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
    if (!ok()) {
        return {};
    }
    const std::string path = path_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out ? path : std::string();
}
