/*
 * Judges the values that the settings files gave and collects a reason for those that can't be
 * used. bad_settings walks the keys in the enum's order, sends each value through why_bad to the
 * check for its key, then looks at the names under [Environment]. A check answers with the end of
 * a sentence, and an empty English text means that it found nothing wrong. Programs and
 * directories are looked up at the time of the call, so a verdict can change when the disk or PATH
 * does.
 */
#include "settings_check.h"

#include "command_path.h"
#include "players_prefix.h"
#include "shell_words.h"

#include <charconv>

namespace platform::posix {

namespace {

constexpr int MAX_DESKTOP_SIDE = 32767; // the largest window X makes

std::string name_of(Key key) {
    const KeyName& name = KEY_NAMES[static_cast<std::size_t>(key)];
    return std::string("[") + name.section + "] " + name.key;
}

// Each why is the end of a sentence that begins with the setting's value in quotes.

// Why `value` names no program to start; empty when it names one.
PlayerText why_no_program(const std::string& value) {
    const std::optional<std::string> path = with_home(value);
    if (!path) {
        return _("begins with \"~/\", and there is no HOME");
    }
    // A bare name such as "wine" has no slash and goes on to the search along PATH. "bin/wine" has
    // one but does not begin with it, so what it means would hang on the working directory; it is
    // refused before the search.
    if (path->find('/') != std::string::npos && !path->starts_with('/')) {
        return _("is a path that begins neither with \"/\" nor with \"~/\"");
    }
    if (!find_command(*path)) {
        return path->starts_with('/') ? _("names no program that can be run")
                                      : _("names no program that can be run along PATH");
    }
    return {};
}

PlayerText why_no_prefix(const std::string& value) {
    const std::optional<std::string> path = with_home(value);
    if (!path) {
        return _("begins with \"~/\", and there is no HOME");
    }
    if (!path->starts_with('/')) {
        return _("is a path that begins neither with \"/\" nor with \"~/\"");
    }
    // The path must be absolute by now. Of the reasons that can come back, the missing directory
    // is told apart by its constant, and whatever else comes is worded as another user's
    // directory.
    if (const std::optional<std::string> why = why_not_players_prefix(*path)) {
        return *why == NO_PREFIX_DIRECTORY ? _("is no directory")
                                           : _("is a directory of another user");
    }
    return {};
}

// A wrapper whose first word names no program: the sentence whole, so that each language can
// put its words in its own order.
PlayerText why_no_wrapper(const std::string& value) {
    const ShellWords words = split_shell_words(value);
    // A value that can't be split has no first word to rely on, so the splitter's own error is the
    // answer and the checks below are not reached.
    if (!words.error.english.empty()) {
        return words.error;
    }
    // No words at all means no wrapper, which is a valid choice and not a fault.
    if (words.words.empty()) {
        return {};
    }
    // Only the first word is judged, by the same steps as why_no_program; the words after it are
    // arguments for the wrapper to make sense of.
    const std::string& first = words.words.front();
    const std::optional<std::string> path = with_home(first);
    if (!path) {
        return _("begins with \"%s\", which begins with \"~/\", and there is no HOME", {first});
    }
    if (path->find('/') != std::string::npos && !path->starts_with('/')) {
        return _("begins with \"%s\", which is a path that begins neither with \"/\" nor with "
                 "\"~/\"",
                 {first});
    }
    if (!find_command(*path)) {
        return path->starts_with('/')
                   ? _("begins with \"%s\", which names no program that can be run", {first})
                   : _("begins with \"%s\", which names no program that can be run along PATH",
                       {first});
    }
    return {};
}

PlayerText why_no_desktop(const std::string& value) {
    int width = 0;
    int height = 0;
    return desktop_size(value, width, height) ? PlayerText()
                                              : _("is not a size WIDTHxHEIGHT (such as 1024x768)");
}

// Compares against ASCII ranges, so the answer does not depend on the locale. "FOO_1" passes;
// "1FOO" fails at its first character, and an empty name fails before front() is called on it.
bool is_variable_name(const std::string& name) {
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !letter(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// The end of a sentence that begins with the variable's name in quotes.
PlayerText why_no_variable(const std::string& name) {
    if (!is_variable_name(name)) {
        return _("is no name an environment variable can have (letters, digits and \"_\", "
                 "not a digit first)");
    }
    // These three names have keys of their own under [Wine]; taking them here too would give one
    // variable two sources. The comparison is exact, so "WinePrefix" is accepted as a different
    // variable.
    if (name == "WINEPREFIX") {
        return _("is set by [Wine] Prefix");
    }
    if (name == "WINEDLLOVERRIDES") {
        return _("is set by [Wine] DllOverrides");
    }
    if (name == "RERAZOZ_WINE") {
        return _("is set by [Wine] Program");
    }
    return {};
}

PlayerText why_bad(Key key, const std::string& value) {
    switch (key) {
    case Key::program:
        return why_no_program(value);
    case Key::prefix:
        return why_no_prefix(value);
    case Key::desktop:
        return why_no_desktop(value);
    case Key::wrapper:
        return why_no_wrapper(value);
    case Key::dll_overrides:
        break; // Wine's to read: it passes over what it can't
    }
    return {};
}

// Reads one side of the size. The whole text must be digits: from_chars stops at the first other
// character, and the comparison of end catches that. A number too large for an int comes back as
// an error, and 0 and 32768 fall outside the range.
bool side(std::string_view text, int& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 1 &&
           out <= MAX_DESKTOP_SIDE;
}

} // namespace

// For "1024x768" the x is at 4, so the sides are "1024" and "768". For "800x600x2" the second side
// is "600x2", which side() refuses. A capital X is not found. When the result is false the outputs
// may have been written already: "800xabc" leaves 800 in width.
bool desktop_size(const std::string& value, int& width, int& height) {
    const std::size_t x = value.find('x');
    return x != std::string::npos && side(std::string_view(value).substr(0, x), width) &&
           side(std::string_view(value).substr(x + 1), height);
}

std::vector<BadSetting> bad_settings(const Settings& in_effect) {
    std::vector<BadSetting> bad;
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        const std::optional<Setting>& setting = in_effect.keys[i];
        // A non-empty variable marks a value that came from the environment, which is not judged
        // here.
        if (!setting || !setting->variable.empty()) {
            continue;
        }
        // The index is turned back into a Key, so the enum's values must stay consecutive from 0
        // and match KEY_COUNT.
        const Key key = static_cast<Key>(i);
        PlayerText why = why_bad(key, setting->value);
        if (!why.english.empty()) {
            bad.push_back({name_of(key), *setting, std::move(why)});
        }
    }
    // Only the names are checked here; the values are passed on as they stand.
    for (const NamedSetting& named : in_effect.environment) {
        PlayerText why = why_no_variable(named.name);
        if (!why.english.empty()) {
            bad.push_back({std::string("[") + ENVIRONMENT_SECTION + "] " + named.name,
                           named.setting, std::move(why)});
        }
    }
    return bad;
}

} // namespace platform::posix
