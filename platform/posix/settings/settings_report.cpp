/*
 * Tells what settings the session runs with and remembers the first one that can't be used.
 * tell_session_settings() lays the environment over the files' settings, traces remarks and
 * values, writes a notice for each bad setting and keeps the first in g_refusing.
 * refusing_setting() and tell_start_refused() read it from there. A session without bad settings
 * doesn't clear it, so forget_refusing_setting() has to come before a new session in the same
 * process.
 */
#include "settings_report.h"

#include "fault_texts.h"
#include "path_words.h"
#include "platform.h"

#include <algorithm>
#include <optional>

namespace platform::posix {

namespace {

std::optional<BadSetting> g_refusing;

void trace(const std::string& line) {
    if (platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

void trace_in_effect(const Settings& files, const Settings& effect) {
    bool any = false;
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        if (const std::optional<Setting>& setting = effect.keys[i]) {
            trace(setting_line(std::string("[") + KEY_NAMES[i].section + "] " + KEY_NAMES[i].key,
                               *setting));
            any = true;
        }
    }
    // Goes through the files' variables, not those in effect, so that one the environment
    // overrides is told as left out. Such a line counts for `any` too.
    for (const NamedSetting& named : files.environment) {
        const std::string name = std::string("[") + ENVIRONMENT_SECTION + "] " + named.name;
        const bool kept = std::any_of(effect.environment.begin(), effect.environment.end(),
                                      [&](const NamedSetting& n) { return n.name == named.name; });
        trace(kept ? setting_line(name, named.setting)
                   : "setting " + name + " from " + origin_of(named.setting) +
                         " is left out: the environment has " + named.name + " already");
        any = true;
    }
    if (!any) {
        std::string files_named;
        for (const SettingsFile& file : settings_files()) {
            files_named += (files_named.empty() ? "" : ", ") + quoted(file.path);
        }
        trace("settings: none in effect (looked for in " + files_named + ")");
    }
}

// What a bad setting's `why` speaks of: the name of a variable of [Environment], the value of
// any other key.
std::string subject_of(const BadSetting& setting) {
    // A name has the form "[Section] Key", and the + 2 steps over "] ": in "[Environment] FOO" the
    // bracket is at 12 and the variable's name begins at 14.
    return setting.name.starts_with(std::string("[") + ENVIRONMENT_SECTION + "]")
               ? setting.name.substr(setting.name.find(']') + 2)
               : setting.setting.value;
}

} // namespace

std::string setting_line(const std::string& name, const Setting& setting) {
    return "setting " + name + " = " + quoted(setting.value) + " from " + origin_of(setting);
}

void tell_session_settings() {
    const Settings& files = session_settings();
    const Settings effect = in_effect(files);
    // The remarks come from `files`, as in_effect() doesn't copy them.
    for (const std::string& remark : files.remarks) {
        trace(remark);
    }
    trace_in_effect(files, effect);
    const std::vector<BadSetting> bad = bad_settings(effect);
    for (const BadSetting& setting : bad) {
        platform::write_notice_line("setting " + setting.name + "=" + setting.setting.value +
                                    " from " + origin_of(setting.setting) + ": " +
                                    quoted(subject_of(setting)) + " " + setting.why.english +
                                    "; no program of the game is started");
    }
    if (bad.empty()) {
        return;
    }
    // The box tells of the first bad setting alone and gets the number of the others: with three
    // bad ones, 2.
    g_refusing = bad.front();
    const std::string key = g_refusing->name.substr(g_refusing->name.find(']') + 2);
    show_bad_setting_box(g_refusing->name, g_refusing->setting.file, g_refusing->setting.line,
                         key + "=" + g_refusing->setting.value, subject_of(*g_refusing),
                         g_refusing->why, bad.size() - 1);
}

// The pointer leads into g_refusing, so it must not be kept past forget_refusing_setting().
const BadSetting* refusing_setting() {
    return g_refusing ? &*g_refusing : nullptr;
}

void forget_refusing_setting() {
    g_refusing.reset();
}

void tell_start_refused(const std::string& program) {
    if (g_refusing) {
        platform::write_notice_line(quoted(program) + " is not started: the setting " +
                                    g_refusing->name + " from " + origin_of(g_refusing->setting) +
                                    " can't be used");
    }
}

} // namespace platform::posix
