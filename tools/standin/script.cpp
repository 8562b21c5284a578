#include "script.h"

#include "standin.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* MENU_FILE = "DATA\\VT_MENUSYSTEM.INI";
constexpr const char* CAMPAIGN_FILE = "DATA\\VT_CAMPAIGN.INI";

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 't' || next == 'n' || next == '\\') {
                out += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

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
            write_key(f[1], f[2], f[3], unescape(f[4]));
        } else if (verb == "menu" && f.size() == 3) {
            write_key(MENU_FILE, "MenuSystem", f[1], unescape(f[2]));
        } else if (verb == "campaign" && f.size() == 3) {
            write_key(CAMPAIGN_FILE, "Campaign", f[1], unescape(f[2]));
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
