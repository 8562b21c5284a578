// Runs every session of the table against the build under test.
#include "registry_forms.h"
#include "session.h"
#include "target.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::unique_ptr<Target> make_linux_target();
std::unique_ptr<Target> make_wine_target();
std::unique_ptr<Target> make_prefix_target();

// Test names and failure messages show a session by its name.
void PrintTo(const Session& session, std::ostream* out) {
    *out << session.file << ": " << session.name;
}

std::unique_ptr<Target> make_target() {
    const char* wanted = std::getenv("RRZ_E2E_TARGET");
    const std::string name = wanted ? wanted : "linux";
    if (name == "linux") {
        return make_linux_target();
    }
    if (name == "wine") {
        return make_wine_target();
    }
    if (name == "prefix") {
        return make_prefix_target();
    }
    return nullptr;
}

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// An independent reading of one key, enough for the plain files the sessions leave.
std::string ini_value(const fs::path& file, const std::string& section, const std::string& key) {
    std::istringstream lines(read_text(file));
    bool in_section = false;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (!line.empty() && line[0] == '[') {
            if (in_section) {
                return "";
            }
            in_section = lower(line) == "[" + lower(section) + "]";
        } else if (in_section && line.find('=') != std::string::npos &&
                   lower(trimmed(line.substr(0, line.find('=')))) == lower(key)) {
            return trimmed(line.substr(line.find('=') + 1));
        }
    }
    return "";
}

void write_ini(const fs::path& file, const char* section, const std::vector<KeyValue>& keys) {
    if (keys.empty()) {
        return;
    }
    std::ofstream out(file, std::ios::binary);
    out << "[" << section << "]\r\n";
    for (const KeyValue& kv : keys) {
        out << kv.key << "=" << kv.value << "\r\n";
    }
}

void lay_out_settings(const std::string& form, const fs::path& data) {
    const fs::path settings = data / "SETTING.HAL";
    if (form == "present") {
        std::ofstream(settings, std::ios::binary) << "[Display]\r\nMode=800x600\r\n";
    } else if (form == "empty") {
        std::ofstream(settings, std::ios::binary);
    } else if (form == "directory") {
        fs::create_directory(settings);
    }
}

// A part's file as Windows media name it: upper case, ".EXE" added where it has no extension.
std::string windows_file_name(const std::string& part) {
    std::string name = part.find('.') == std::string::npos ? part + ".exe" : part;
    for (char& c : name) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

std::vector<std::vector<std::string>> transcript_runs(const fs::path& file) {
    std::vector<std::vector<std::string>> runs;
    std::istringstream lines(read_text(file));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields = split_tabs(line);
        for (std::string& f : fields) {
            f = unescape_field(f);
        }
        runs.push_back(fields);
    }
    return runs;
}

std::string describe(const std::vector<std::vector<std::string>>& runs) {
    std::string text;
    for (const auto& run : runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            text += (i ? " | " : "  ") + run[i];
        }
        text += "\n";
    }
    return text;
}

class Sessions : public testing::TestWithParam<Session> {
  protected:
    void SetUp() override {
        target_ = make_target();
        ASSERT_NE(target_, nullptr) << "unknown RRZ_E2E_TARGET";
        char pattern[] = "/tmp/rrz-session-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work_ = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ignored;
            fs::remove_all(work_, ignored);
        }
    }
    std::unique_ptr<Target> target_;
    fs::path work_;
};

TEST_P(Sessions, Plays) {
    const Session& s = GetParam();
    ASSERT_EQ(s.name.rfind("unreadable:", 0), std::string::npos) << s.name;
    const fs::path root = target_->install_root(work_, s.registry);
    const fs::path data = root / "DATA";
    fs::create_directories(data);
    fs::create_directories(work_ / "elsewhere");
    lay_out_settings(s.settings, data);
    write_ini(data / "VT_MENUSYSTEM.INI", "MenuSystem", s.menu_keys);
    write_ini(data / "VT_CAMPAIGN.INI", "Campaign", s.campaign_keys);
    std::vector<std::string> left_out = s.missing;
    left_out.insert(left_out.end(), s.no_program.begin(), s.no_program.end());
    target_->install_children(root, left_out);
    for (const std::string& part : s.no_program) {
        std::ofstream(root / windows_file_name(part), std::ios::binary);
    }
    const std::string cannot = target_->set_registry(s.registry, root, work_);
    if (!cannot.empty()) {
        GTEST_SKIP() << cannot;
    }
    std::ofstream(work_ / "script.txt", std::ios::binary) << s.script;

    // Without a usable key the launcher's own directory becomes the root: a form that gives
    // the root starts it elsewhere, so the runs show where the root came from.
    const std::optional<RegistryForm> form = registry_form(s.registry, root.string());
    ASSERT_TRUE(form) << "unknown registry form " << s.registry;
    const fs::path start = form->gives_root ? work_ / "elsewhere" : root;
    std::vector<KeyValue> env = {
        {"RERAZOZ_STANDIN_SCRIPT", (work_ / "script.txt").string()},
        {"RERAZOZ_STANDIN_TRANSCRIPT", (work_ / "transcript.txt").string()}};
    env.insert(env.end(), s.env.begin(), s.env.end());
    const LaunchResult result = target_->launch(start, s.args, env);

    ASSERT_FALSE(result.timed_out) << s.file << ": " << s.name << "\n" << result.stderr_text;
    EXPECT_EQ(result.exit_status, 0) << result.stderr_text;

    std::vector<std::vector<std::string>> expected = s.runs;
    for (auto& run : expected) {
        for (std::string& field : run) {
            field = field == "{BASE}" ? target_->platform_dir(root) : unescape_field(field);
        }
        if (!run.empty()) {
            run.front() = target_->recorded_program(run.front(), root);
        }
    }
    const auto runs = transcript_runs(work_ / "transcript.txt");
    EXPECT_EQ(runs, expected) << s.file << ": " << s.name << "\nran:\n"
                              << describe(runs) << "expected:\n"
                              << describe(expected) << "launcher said:\n"
                              << result.stderr_text;
    for (const KeyValue& kv : s.expected_keys) {
        EXPECT_EQ(ini_value(data / "VT_MENUSYSTEM.INI", "MenuSystem", kv.key), kv.value)
            << "key " << kv.key;
    }
    // "{PATH:DATA/SETTING.HAL}" in an expected text is that path below the root, as the
    // launcher's trace names it on the target.
    auto with_paths = [&](std::string text) {
        for (std::size_t at; (at = text.find("{PATH:")) != std::string::npos;) {
            const std::size_t end = text.find('}', at);
            const std::string below = text.substr(at + 6, end - at - 6);
            text.replace(at, end - at + 1, target_->traced_path(root / below));
        }
        return text;
    };
    for (const std::string& raw : s.stderr_has) {
        const std::string text = with_paths(raw);
        EXPECT_NE(result.stderr_text.find(text), std::string::npos)
            << "missing \"" << text << "\" in:\n"
            << result.stderr_text;
    }
    for (const std::string& raw : s.stderr_lacks) {
        const std::string text = with_paths(raw);
        EXPECT_EQ(result.stderr_text.find(text), std::string::npos)
            << "unexpected \"" << text << "\" in:\n"
            << result.stderr_text;
    }
}

std::string test_name(const testing::TestParamInfo<Session>& info) {
    std::string name;
    for (const char c : info.param.name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return std::to_string(info.index) + "_" + name.substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(Table, Sessions, testing::ValuesIn(load_sessions(RRZ_SESSIONS_DIR)),
                         test_name);

} // namespace
