#include "standin.h"

#include "platform.h"
#include "record_fields.h"
#include "script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

int run_interactive(const Run& run); // interactive.cpp

namespace {

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Appends the run's record; returns how many records were there before it.
std::size_t append_record(const char* transcript, const Run& run) {
    const std::string before = read_file(transcript);
    std::size_t records = 0;
    for (const char c : before) {
        records += c == '\n';
    }
    std::string line = escape_field(run.program) + "\t" + escape_field(run.current_dir);
    for (const std::string& arg : run.args) {
        line += '\t';
        line += escape_field(arg);
    }
    line += "\n";
    if (std::FILE* out = std::fopen(transcript, "ab")) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    return records;
}

} // namespace

std::string part_name(const std::string& argv0) {
    std::string name = argv0.substr(argv0.find_last_of("/\\") + 1);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

std::string from_current_dir(const std::string& relative) {
    std::string dir = platform::get_current_dir();
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') {
        dir += '\\';
    }
    return dir + relative;
}

void write_key(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) {
    platform::write_profile_string(section.c_str(), key.c_str(), value.c_str(),
                                   from_current_dir(file));
}

int main(int argc, char** argv) {
    Run run;
    run.program = argc > 0 ? argv[0] : "";
    run.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    run.current_dir = platform::get_current_dir();

    std::size_t index = 0;
    if (const char* transcript = std::getenv("RERAZOZ_STANDIN_TRANSCRIPT")) {
        index = append_record(transcript, run);
    }
    if (std::getenv("RERAZOZ_STANDIN_INTERACTIVE") != nullptr) {
        return run_interactive(run);
    }
    const char* script_path = std::getenv("RERAZOZ_STANDIN_SCRIPT");
    const std::vector<Block> blocks =
        script_path ? parse_script(read_file(script_path)) : std::vector<Block>{};
    if (index >= blocks.size()) {
        return perform_end_of_script();
    }
    if (part_name(blocks[index].part) != part_name(run.program)) {
        std::fprintf(stderr, "rerazoz-standin: run %zu expected %s, started as %s\n", index + 1,
                     blocks[index].part.c_str(), run.program.c_str());
        perform_end_of_script();
        return 98;
    }
    return perform_block(blocks[index]);
}
