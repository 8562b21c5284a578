// The scratch install of the fault and hostile tests, and plain looks at the files it holds.
#include "harness.h"
#include "record_fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return "";
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        lines.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

} // namespace

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out) << path;
}

std::vector<std::string> temporary_files(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') && name.find(".rrz-") != std::string::npos) {
            found.push_back(name);
        }
    }
    return found;
}

Install::Install(const std::string& root_name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/rrz-faults-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp " << pattern;
        return;
    }
    work_ = fs::canonical(pattern);
    // Readable by the unprivileged runs; what they may write they are handed.
    fs::permissions(work_, fs::perms(0755));
    fs::create_directories(work_ / "elsewhere");
    start_dir_ = work_ / "elsewhere";
    make_root(root_name);
    set_plan({});
}

void Install::make_root(const std::string& root_name) {
    root_ = work_ / root_name;
    fs::create_directories(data());
    for (const char* part : {SETUP, MENU, GAME}) {
        fs::copy_file(fault_child_program(), root_ / part);
    }
    write_bytes(data() / "SETTING.HAL", "");
    point_registry_at(root_.string());
}

Install::~Install() {
    std::error_code ignored;
    fs::permissions(data(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(work_, ignored);
}

std::vector<std::vector<std::string>> Install::runs() const {
    std::vector<std::vector<std::string>> runs = records();
    for (auto& run : runs) {
        run.erase(run.begin());
    }
    return runs;
}

void Install::set_plan(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    write_bytes(work_ / "plan.txt", text);
    std::error_code ignored;
    fs::remove(work_ / "runs.txt", ignored);
}

std::vector<std::vector<std::string>> Install::records() const {
    std::vector<std::vector<std::string>> runs;
    std::istringstream lines(read_bytes(work_ / "runs.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields = split_tabs(line);
        for (std::string& field : fields) {
            field = unescape_field(field);
        }
        runs.push_back(fields);
    }
    return runs;
}

RunOptions Install::launch_options(const Environment& extra) const {
    RunOptions options;
    options.argv = {launcher_program()};
    options.dir = start_dir_;
    options.env = {{"RERAZOZ_REGISTRY", (work_ / "rerazoz.reg").string()},
                   {"XDG_CONFIG_HOME", (work_ / "config").string()},
                   {"XDG_STATE_HOME", (work_ / "state").string()},
                   // The session lock's place: a desktop's own would let tests that run at
                   // the same time refuse each other. With it, and no bus address, the
                   // desktop's session bus (and its screen saver) is left alone.
                   {"XDG_RUNTIME_DIR", (work_ / "runtime").string()},
                   {"DBUS_SESSION_BUS_ADDRESS", ""},
                   {"DISPLAY", ""},
                   {"RERAZOZ_TRACE", "1"},
                   {"RRZ_FAULT_PLAN", (work_ / "plan.txt").string()},
                   {"RRZ_FAULT_RUNS", (work_ / "runs.txt").string()}};
    options.env.insert(options.env.end(), extra.begin(), extra.end());
    return options;
}

RunResult Install::launch(const Environment& extra, double timeout, bool unprivileged) const {
    RunOptions options = launch_options(extra);
    options.timeout = timeout;
    options.unprivileged = unprivileged;
    return run_program(options);
}

void Install::point_registry_at(const std::string& root) {
    std::string escaped;
    for (const char c : root) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    write_bytes(work_ / "rerazoz.reg",
                "Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n\"Target\"=\"" +
                    escaped + "\"\r\n");
}

void Install::remove_registry() {
    std::error_code ignored;
    fs::remove(work_ / "rerazoz.reg", ignored);
}

std::string plain_value(const std::string& bytes, const std::string& section,
                        const std::string& key) {
    bool inside = false;
    for (const std::string& raw : lines_of(bytes)) {
        const std::string line = trimmed(raw);
        if (line.starts_with('[')) {
            if (inside) {
                return "";
            }
            inside = lower(line) == "[" + lower(section) + "]";
        } else if (inside && line.find('=') != std::string::npos &&
                   lower(trimmed(line.substr(0, line.find('=')))) == lower(key)) {
            return trimmed(line.substr(line.find('=') + 1));
        }
    }
    return "";
}

bool well_formed(const std::string& bytes, std::string& problem) {
    if (bytes.find('\0') != std::string::npos) {
        problem = "a NUL byte";
        return false;
    }
    std::set<std::string> keys;
    for (const std::string& raw : lines_of(bytes)) {
        const std::string line = trimmed(raw);
        if (line.empty()) {
            continue;
        }
        if (line.starts_with('[') && line.ends_with(']')) {
            keys.clear();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            problem = "a line that is neither header nor key: \"" + line + "\"";
            return false;
        }
        if (!keys.insert(lower(trimmed(line.substr(0, equals)))).second) {
            problem = "a key twice: \"" + line + "\"";
            return false;
        }
    }
    return true;
}
