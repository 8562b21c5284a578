// The layers of settings files laid one over another, key by key.
#include "ascii_case.h"
#include "config_location.h"
#include "settings.h"
#include "settings_file.h"
#include "settings_ini.h"

#include <cstdlib>
#include <utility>

namespace platform::posix {

namespace {

// Empty until session_settings() first reads the files or use_session_settings() fills it. It
// holds the files' settings as they are before in_effect() lays the environment over them.
std::optional<Settings> g_session;

std::string at_line(const std::string& file, std::size_t line) {
    return "\"" + file + "\" line " + std::to_string(line);
}

bool is_section(const std::string& name, const char* known) {
    return equal_ignoring_ascii_case(name, known);
}

// The index in KEY_NAMES is taken as the Key's own number, so the table must stand in the order of
// the enumeration.
std::optional<Key> key_named(const std::string& section, const std::string& name) {
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        if (is_section(section, KEY_NAMES[i].section) &&
            equal_ignoring_ascii_case(name, KEY_NAMES[i].key)) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

bool known_section(const std::string& section) {
    if (is_section(section, ENVIRONMENT_SECTION)) {
        return true;
    }
    for (const KeyName& name : KEY_NAMES) {
        if (is_section(section, name.section)) {
            return true;
        }
    }
    return false;
}

// One file's lines laid over `settings`. The profile API reads only the first section of a
// name and the first key of a name in it; so does this, and says so of the others.
class FileLayer {
  public:
    FileLayer(Settings& settings, std::string path) : settings_(settings), path_(std::move(path)) {}

    // The order of the tests matters: a header is acted on in every state, and a line without "="
    // gets its remark even in a section that isn't read. An entry in such a section is passed over
    // in silence, as enter() has already told of the section.
    void add(const IniLine& line) {
        if (line.kind == IniLine::Kind::header) {
            enter(line);
        } else if (line.kind == IniLine::Kind::no_equals) {
            remark(line, "\"" + line.name + "\" is no key=value line; it is left out");
        } else if (section_.empty()) {
            remark(line, line.name + " stands before any section; it is left out");
        } else if (reading_) {
            take(line);
        }
    }

  private:
    void enter(const IniLine& line) {
        section_ = line.name;
        // Off until the section proves to be both new and known, so that the early return for a
        // repeated section leaves its entries unread.
        reading_ = false;
        for (const std::string& seen : sections_) {
            if (equal_ignoring_ascii_case(seen, line.name)) {
                remark(line, "[" + line.name +
                                 "] again: only the first section of a name is read, so its "
                                 "keys are left out");
                return;
            }
        }
        sections_.push_back(line.name);
        reading_ = known_section(line.name);
        if (!reading_) {
            remark(line, "[" + line.name +
                             "] is no section of the launcher's ([Wine], [Launch], "
                             "[Environment]); its keys are left out");
        }
    }

    // The first key of a name counts; case matters for environment variables alone.
    bool seen_before(const IniLine& line, bool environment) {
        // For variables, Path and PATH are two names; for other keys, PROGRAM after Program is a
        // repeat. The number kept is the line of the first, which the remark names.
        for (const auto& [name, number] : keys_) {
            if (environment ? name == line.name : equal_ignoring_ascii_case(name, line.name)) {
                remark(line, line.name + " is given again; the one on line " +
                                 std::to_string(number) + " counts");
                return true;
            }
        }
        keys_.emplace_back(line.name, line.number);
        return false;
    }

    void take(const IniLine& line) {
        const bool environment = is_section(section_, ENVIRONMENT_SECTION);
        if (environment) {
            if (!seen_before(line, true)) {
                set_variable(line);
            }
            return;
        }
        const std::optional<Key> key = key_named(section_, line.name);
        if (!key) {
            remark(line, line.name + " is no setting of [" + section_ + "]; it is left out");
            return;
        }
        if (!seen_before(line, false)) {
            // The wrapper's quotes are the shell's, for its words; any other value's are the
            // profile API's.
            std::string value =
                *key == Key::wrapper ? line.value : without_outer_quotes(line.value);
            // An empty value clears the key: with Program=/opt/wine in the first file and Program=
            // in the second, no program is set. The empty line counts as the first of its name all
            // the same, so a later Program=/x in that file is left out.
            settings_[*key] =
                value.empty()
                    ? std::nullopt
                    : std::optional<Setting>(Setting{std::move(value), path_, line.number, ""});
        }
    }

    // A variable that an earlier file gave keeps its place in the list and takes the new value and
    // origin. An empty value is stored like any other; it doesn't take the variable away, as it
    // does for a key.
    void set_variable(const IniLine& line) {
        Setting setting{without_outer_quotes(line.value), path_, line.number, ""};
        for (NamedSetting& named : settings_.environment) {
            if (named.name == line.name) {
                named.setting = std::move(setting);
                return;
            }
        }
        settings_.environment.push_back({line.name, std::move(setting)});
    }

    void remark(const IniLine& line, const std::string& what) {
        settings_.remarks.push_back("settings: " + at_line(path_, line.number) + ": " + what);
    }

    Settings& settings_;
    std::string path_;
    std::string section_;
    bool reading_ = false;
    std::vector<std::string> sections_;
    std::vector<std::pair<std::string, std::size_t>> keys_; // of the section being read
};

} // namespace

std::vector<SettingsFile> settings_files() {
    // The order is the precedence: read_settings() lets a later file override an earlier one, so
    // the player's file must come after the machine's.
    std::vector<SettingsFile> files{{MACHINE_SETTINGS, true}};
    if (std::optional<std::string> player = player_config_file("settings.ini")) {
        files.push_back({*player, false});
    }
    return files;
}

Settings read_settings(const std::vector<SettingsFile>& files) {
    Settings settings;
    for (const SettingsFile& file : files) {
        std::string content;
        std::string problem;
        const SettingsRead read = read_settings_file(file, content, problem);
        if (read == SettingsRead::left_out) {
            settings.remarks.push_back("settings: \"" + file.path + "\" is left out: " + problem);
        }
        if (read != SettingsRead::read) {
            continue;
        }
        // Each file gets a layer of its own, so repeats are judged within one file and the
        // player's Program replaces the machine's without a remark.
        FileLayer layer(settings, file.path);
        for (const IniLine& line : settings_lines(content)) {
            layer.add(line);
        }
    }
    return settings;
}

// The files are read once, at the first call, and later changes to them go unseen. The reference
// is to g_session itself, so use_session_settings() changes what a caller sees through it.
const Settings& session_settings() {
    if (!g_session) {
        g_session = read_settings(settings_files());
    }
    return *g_session;
}

void use_session_settings(Settings settings) {
    g_session = std::move(settings);
}

Settings in_effect(const Settings& files) {
    Settings settings;
    settings.keys = files.keys;
    settings.environment = files.environment;
    if (const char* wine = std::getenv("RERAZOZ_WINE"); wine != nullptr && wine[0] != '\0') {
        settings[Key::program] = Setting{wine, "", 0, "RERAZOZ_WINE"};
    }
    if (const char* prefix = std::getenv("WINEPREFIX")) {
        settings[Key::prefix] = Setting{prefix, "", 0, "WINEPREFIX"};
    }
    // A variable that the environment has, even an empty one, wins over the files', which is
    // dropped here.
    std::erase_if(settings.environment, [](const NamedSetting& named) {
        return std::getenv(named.name.c_str()) != nullptr;
    });
    return settings;
}

Settings settings_in_effect() {
    return in_effect(session_settings());
}

std::string origin_of(const Setting& setting) {
    return setting.variable.empty() ? at_line(setting.file, setting.line)
                                    : "the environment (" + setting.variable + ")";
}

// Only a leading "~/" is replaced; "~" alone and "~name/x" come back as they are. One trailing
// slash of HOME is dropped, so HOME=/home/player/ and "~/wine" give /home/player/wine, and HOME=/
// gives /wine. There is no result when the value needs HOME and it is unset or empty.
std::optional<std::string> with_home(const std::string& value) {
    if (!value.starts_with("~/")) {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return std::nullopt;
    }
    const std::string base(home);
    return (base.ends_with('/') ? base.substr(0, base.size() - 1) : base) + value.substr(1);
}

} // namespace platform::posix
