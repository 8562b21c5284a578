#include "session.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "word rest": the first word and the rest after one blank or tab.
std::pair<std::string, std::string> first_word(const std::string& line) {
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) {
        return {line, ""};
    }
    return {line.substr(0, gap), line.substr(gap + 1)};
}

bool key_value(const std::string& rest, KeyValue& out) {
    const auto fields = split_tabs(rest);
    if (fields.size() == 2) {
        out = {fields[0], fields[1]};
        return true;
    }
    const auto [key, value] = first_word(rest);
    out = {key, value == "\"\"" ? "" : value};
    return !key.empty();
}

// " | " separates fields as a tab does, so the table stays readable.
std::string with_tabs(std::string line) {
    for (std::size_t at; (at = line.find(" | ")) != std::string::npos;) {
        line.replace(at, 3, "\t");
    }
    return line;
}

enum class Mode { Directives, Script, Runs };

bool directive(Session& s, const std::string& line, Mode& mode) {
    const auto [word, rest] = first_word(line);
    KeyValue kv;
    if (word == "registry") {
        s.registry = rest;
    } else if (word == "settings") {
        s.settings = rest;
    } else if (word == "missing") {
        s.missing.push_back(rest);
    } else if (word == "no-program") {
        s.no_program.push_back(rest);
    } else if (word == "args") {
        std::istringstream words(rest);
        for (std::string w; words >> w;) {
            s.args.push_back(w);
        }
    } else if (word == "env" && key_value(rest, kv)) {
        s.env.push_back(kv);
    } else if (word == "menu" && key_value(rest, kv)) {
        s.menu_keys.push_back(kv);
    } else if (word == "campaign" && key_value(rest, kv)) {
        s.campaign_keys.push_back(kv);
    } else if (word == "script" && rest.empty()) {
        mode = Mode::Script;
    } else if (word == "expect") {
        const auto [what, detail] = first_word(rest);
        if (what == "runs" && detail.empty()) {
            mode = Mode::Runs;
        } else if (what == "key" && key_value(detail, kv)) {
            s.expected_keys.push_back(kv);
        } else if (what == "stderr") {
            s.stderr_has.push_back(detail);
        } else if (what == "no-stderr") {
            s.stderr_lacks.push_back(detail);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<Session> parse_sessions(const std::string& text, const std::string& file,
                                    std::string& error) {
    std::vector<Session> sessions;
    Mode mode = Mode::Directives;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind("=== ", 0) == 0) {
            sessions.push_back(Session{});
            sessions.back().name = line.substr(4);
            sessions.back().file = file;
            mode = Mode::Directives;
            continue;
        }
        if (sessions.empty() || (mode != Mode::Script && (line.empty() || line[0] == '#'))) {
            continue;
        }
        Session& s = sessions.back();
        line = with_tabs(line);
        if (line.rfind("expect", 0) == 0) {
            mode = Mode::Directives;
        }
        if (mode == Mode::Script) {
            s.script += line + "\n";
        } else if (mode == Mode::Runs) {
            s.runs.push_back(split_tabs(line));
        } else if (!directive(s, line, mode)) {
            error = file + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return {};
        }
    }
    return sessions;
}

std::vector<Session> load_sessions(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".session") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Session> all;
    for (const auto& path : files) {
        std::string error;
        auto sessions = parse_sessions(read_text(path), path.filename().string(), error);
        if (!error.empty()) {
            Session broken;
            broken.name = "unreadable: " + error;
            broken.file = path.filename().string();
            all.push_back(broken);
            continue;
        }
        all.insert(all.end(), sessions.begin(), sessions.end());
    }
    return all;
}
