#include "script.h"

#include "record_fields.h"
#include "standin.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* MENU_FILE = "DATA\\VT_MENUSYSTEM.INI";
constexpr const char* CAMPAIGN_FILE = "DATA\\VT_CAMPAIGN.INI";

std::string native_file(const std::string& file) {
    std::string path = from_current_dir(file);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace

std::vector<Block> parse_script(const std::string& text) {
    std::vector<Block> blocks;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("run ", 0) == 0) {
            blocks.push_back(Block{line.substr(4), {}});
        } else if (!blocks.empty()) {
            blocks.back().actions.push_back(Action{split_tabs(line)});
        }
    }
    return blocks;
}

int perform_block(const Block& block) {
    for (const Action& action : block.actions) {
        const auto& f = action.fields;
        const std::string& verb = f[0];
        if (verb == "write" && f.size() == 5) {
            write_key(f[1], f[2], f[3], unescape_field(f[4]));
        } else if (verb == "menu" && f.size() == 3) {
            write_key(MENU_FILE, "MenuSystem", f[1], unescape_field(f[2]));
        } else if (verb == "campaign" && f.size() == 3) {
            write_key(CAMPAIGN_FILE, "Campaign", f[1], unescape_field(f[2]));
        } else if (verb == "create" && f.size() == 2) {
            if (std::FILE* file = std::fopen(native_file(f[1]).c_str(), "wb")) {
                std::fclose(file);
            }
        } else if (verb == "delete" && f.size() == 2) {
            std::remove(native_file(f[1]).c_str());
        } else if (verb == "sleep" && f.size() == 2) {
            pause_ms(std::atol(f[1].c_str()));
        } else if (verb == "exit" && f.size() == 2) {
            return std::atoi(f[1].c_str());
        } else if (verb == "crash") {
            std::raise(SIGSEGV);
        } else {
            std::fprintf(stderr, "rerazoz-standin: unknown action \"%s\"\n", verb.c_str());
            return 99;
        }
    }
    return 0;
}

int perform_end_of_script() {
    write_key(MENU_FILE, "MenuSystem", "Restart", "NO");
    write_key(MENU_FILE, "MenuSystem", "Ends_in", "END_OF_SCRIPT");
    return 0;
}
