// The player's settings on Linux: which Wine and prefix run the game's Windows programs, what
// is put before each start, what is added to each child's environment.
//
// Three layers, key by key, the later winning: the machine's /etc/rerazoz/settings.ini, the
// player's $XDG_CONFIG_HOME/rerazoz/settings.ini (default ~/.config/rerazoz/settings.ini), and
// the environment (RERAZOZ_WINE for Program, WINEPREFIX for Prefix, a variable of the
// player's own for the one of [Environment] of that name). Each value keeps where it came
// from, for the log. The files are read once, by session_settings; the environment is looked
// at when a value is used, as the launcher always has.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// The keys of [Wine] and [Launch].
enum class Key { program, prefix, dll_overrides, desktop, wrapper };
inline constexpr std::size_t KEY_COUNT = 5;

struct KeyName {
    const char* section;
    const char* key;
};
// By Key, in its order.
inline constexpr std::array<KeyName, KEY_COUNT> KEY_NAMES = {{
    {"Wine", "Program"},
    {"Wine", "Prefix"},
    {"Wine", "DllOverrides"},
    {"Wine", "Desktop"},
    {"Launch", "Wrapper"},
}};

inline constexpr const char* ENVIRONMENT_SECTION = "Environment";

struct Setting {
    std::string value;    // as the file holds it, its comment gone
    std::string file;     // the settings file; empty for the environment
    std::size_t line{};   // its line there
    std::string variable; // the environment variable it came from; empty for a file
};

struct NamedSetting {
    std::string name;
    Setting setting;
};

struct Settings {
    std::array<std::optional<Setting>, KEY_COUNT> keys;
    std::vector<NamedSetting> environment; // [Environment], in the order of their lines
    std::vector<std::string> remarks;      // what the log says of the files: unknown keys...

    const std::optional<Setting>& operator[](Key key) const {
        return keys[static_cast<std::size_t>(key)];
    }
    std::optional<Setting>& operator[](Key key) { return keys[static_cast<std::size_t>(key)]; }
};

// A settings file and the layer it is.
struct SettingsFile {
    std::string path;
    bool machine = false; // the machine's: it must be root's and writable by root alone
};

inline constexpr const char* MACHINE_SETTINGS = "/etc/rerazoz/settings.ini";

// The files, in the order their layers are laid: the machine's, then the player's (when
// XDG_CONFIG_HOME or HOME names a place for it).
std::vector<SettingsFile> settings_files();

// The settings of these files, each laid over the ones before it key by key. A file that is
// missing counts as empty; one that can't be read or is no file of its owner's (see
// read_settings_file) as missing, with a remark. A key's empty value takes it out of the
// layers below ("Wrapper=" in the player's file: no wrapper, whatever the machine's says).
Settings read_settings(const std::vector<SettingsFile>& files);

// The settings of this session: settings_files() read at the first call.
const Settings& session_settings();

// Makes `settings` the session's, in place of the files': for a new session in the same
// process, and for tests.
void use_session_settings(Settings settings);

// `files` with the environment laid over it: Program from RERAZOZ_WINE (set and not empty),
// Prefix from WINEPREFIX (set), and each of [Environment] left out where the environment has
// that variable already. Without the files' remarks, which are the log's alone.
Settings in_effect(const Settings& files);

// in_effect(session_settings()).
Settings settings_in_effect();

// Where a value came from, for the log and the boxes: "\"FILE\" line N", "the environment
// (NAME)".
std::string origin_of(const Setting& setting);

// A leading "~/" as the player's home ($HOME); any other value as it stands. Nothing for
// "~/..." without a HOME.
std::optional<std::string> with_home(const std::string& value);

// The prefix chosen for the game: WINEPREFIX, else the settings' Prefix; nothing when neither.
std::optional<Setting> chosen_prefix();

// The chosen prefix as the log names it: WINEPREFIX "p", [Wine] Prefix "p" from "FILE" line N.
std::string chosen_prefix_named(const Setting& chosen);

// The prefix Wine will use: the chosen one ("~/" the player's home), else ~/.wine. Wine refuses
// a WINEPREFIX that is not an absolute path, so that names no prefix here either; nor does a
// missing HOME.
std::optional<std::string> wine_prefix();

// Why wine_prefix() gives none, for the log: "WINEPREFIX \"p\" is not an absolute path", "no
// HOME for ~/.wine".
std::string why_no_wine_prefix();

} // namespace platform::posix
