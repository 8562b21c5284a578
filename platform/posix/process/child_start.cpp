/*
 * Turns the player's settings into what a child's start needs: the wrapper's words, the Wine
 * prefix, the merged DLL overrides and an environment block, with the log lines that go with them.
 * child_environment first collects its own NAME=VALUE texts, then builds the pointer array from
 * the launcher's entries that these don't replace and from the texts. The ddraw check asks the
 * same merged overrides, then the prefix's registry file. Apart from one flag that limits this
 * check to a single run, nothing is kept between calls.
 */
#include "child_start.h"

#include "directory_entries.h"
#include "owned_descriptor.h"
#include "platform.h"
#include "settings.h"
#include "settings_check.h"
#include "shell_words.h"
#include "whole_file.h"
#include "wine_overrides.h"
#include "wine_registry_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::posix {

namespace {

// The prefix's own overrides live here in user.reg (winecfg's Libraries page writes them).
constexpr const char* OVERRIDES_KEY = "Software\\Wine\\DllOverrides";
constexpr std::size_t MAX_USER_HIVE_BYTES = 64 * 1024 * 1024;
constexpr std::size_t MAX_USER_HIVE_LINE = 1024 * 1024;

// An entry without '=' is its own name whole: find gives npos, and substr then takes everything.
std::string_view variable_name(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// A missing prefix, an unopened user.reg, a failed parse and an absent key all count as "not
// named".
bool prefix_overrides_ddraw(const Settings& in_effect) {
    const std::optional<std::string> prefix = child_prefix(in_effect);
    if (!prefix) {
        return false;
    }
    const OwnedDescriptor fd = open_for_reading(*prefix + "/user.reg");
    if (!fd.is_open()) {
        return false;
    }
    FileLines lines(fd.get(), MAX_USER_HIVE_BYTES, MAX_USER_HIVE_LINE);
    const std::optional<wine_registry::Hive> hive = wine_registry::parse(lines, {OVERRIDES_KEY});
    const wine_registry::Key* key = hive ? wine_registry::find_key(*hive, OVERRIDES_KEY) : nullptr;
    // Only the presence of a value counts, whatever load order it holds.
    return key != nullptr && (wine_registry::find_value(*key, "ddraw") != nullptr ||
                              wine_registry::find_value(*key, "*ddraw") != nullptr);
}

} // namespace

std::optional<std::string> child_prefix(const Settings& in_effect) {
    if (const std::optional<Setting>& prefix = in_effect[Key::prefix]) {
        // A Prefix that is set never falls back to ~/.wine, even when with_home gives nothing.
        return with_home(prefix->value);
    }
    // An empty HOME counts as none; otherwise the prefix would become "/.wine".
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0'
               ? std::optional<std::string>(std::string(home) + "/.wine")
               : std::nullopt;
}

std::vector<std::string> wrapper_words(const Settings& in_effect) {
    const std::optional<Setting>& wrapper = in_effect[Key::wrapper];
    return wrapper ? split_shell_words(wrapper->value).words : std::vector<std::string>{};
}

std::string overrides_in_effect(const Settings& in_effect) {
    const char* own = std::getenv("WINEDLLOVERRIDES");
    const std::optional<Setting>& added = in_effect[Key::dll_overrides];
    return merged_overrides(own != nullptr ? own : "", added ? added->value : "");
}

std::optional<ChildEnvironment> child_environment(const Settings& in_effect,
                                                  char* const* environment) {
    ChildEnvironment out;
    const std::optional<Setting>& prefix = in_effect[Key::prefix];
    // A prefix that came from a variable is already among the launcher's own entries, which are
    // passed on below.
    if (prefix && prefix->variable.empty()) {
        if (const std::optional<std::string> path = with_home(prefix->value)) {
            out.laid.push_back("WINEPREFIX=" + *path);
        }
    }
    if (in_effect[Key::dll_overrides]) {
        // The merged text already holds the launcher's own overrides, so dropping its entry below
        // loses none of them.
        out.laid.push_back("WINEDLLOVERRIDES=" + overrides_in_effect(in_effect));
    }
    for (const NamedSetting& named : in_effect.environment) {
        out.laid.push_back(named.name + "=" + named.setting.value);
    }
    if (out.laid.empty()) {
        return std::nullopt;
    }
    // The launcher's own entries are passed on as they are, not copied: this runs at every
    // start.
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view name = variable_name(*entry);
        // The '=' must follow right after the name: for PATH, "PATH=/x" has it at index 4 and
        // replaces the entry, while "PATHEXT=/x" has 'E' there and doesn't.
        const bool replaced = std::any_of(out.laid.begin(), out.laid.end(), [&](const auto& laid) {
            return laid.size() > name.size() && laid[name.size()] == '=' && laid.starts_with(name);
        });
        if (!replaced) {
            out.pointers.push_back(*entry);
        }
    }
    // Pointers are taken only now that `laid` is complete: a later push_back could move the
    // strings and leave them dangling.
    for (std::string& laid : out.laid) {
        out.pointers.push_back(laid.data());
    }
    out.pointers.push_back(nullptr);
    return out;
}

std::string unused_ddraw_line(const Settings& in_effect) {
    const std::vector<std::string> entries = entries_ignoring_case("", "ddraw.dll");
    // The cheapest checks come first, so user.reg is read only when the file exists and the merged
    // overrides don't name ddraw.
    if (entries.empty() || overrides_name(overrides_in_effect(in_effect), "ddraw") ||
        prefix_overrides_ddraw(in_effect)) {
        return "";
    }
    return "\"" + platform::get_current_dir() + "/" + entries.front() +
           "\" lies in the install folder, and no DLL override names ddraw: Wine loads its own "
           "ddraw.dll, and this one goes unused (to use it, set DllOverrides=ddraw=n,b in [Wine] "
           "of the settings)";
}

void note_unused_ddraw(const Settings& in_effect) {
    static bool looked = false;
    if (looked || !platform::trace_enabled()) {
        return;
    }
    // Set only once tracing is on, so a call made without tracing doesn't use up the one look.
    looked = true;
    if (const std::string line = unused_ddraw_line(in_effect); !line.empty()) {
        platform::write_trace_line(line);
    }
}

void trace_wrapped_start(const std::vector<std::string>& argv) {
    if (!platform::trace_enabled()) {
        return;
    }
    std::string line = "with the settings, started as:";
    for (const std::string& arg : argv) {
        // The quotes show where each argument begins and ends, even an empty one or one with
        // blanks.
        line += " \"" + arg + "\"";
    }
    platform::write_trace_line(line);
}

void report_failed_wrapper(const std::string& program, const std::string& wrapper, int error) {
    platform::write_notice_line("\"" + program + "\" can't be started: the wrapper \"" + wrapper +
                                "\" of [Launch] Wrapper can't be started: " + std::strerror(error));
}

} // namespace platform::posix
