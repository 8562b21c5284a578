/*
 * Sets two registry values of a Wine prefix for the session and restores them afterwards.
 * hold_wine_desktop reads the present values straight from the hive file, writes old and new ones
 * to a note, and runs the `reg` commands that lead from one to the other. put_back_wine_desktop
 * runs the difference back and removes the note. State in this namespace carries the old values
 * from the first call to the last and keeps the work from being repeated for each program; a new
 * session in the same process has to clear it with forget_wine_desktop.
 */
#include "wine_desktop.h"

#include "child_start.h"
#include "log_location.h"
#include "platform.h"
#include "settings.h"
#include "settings_check.h"
#include "whole_file.h"
#include "wine_registry_format.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::posix {

namespace {

// Both keys are relative to HKEY_CURRENT_USER, the root of what user.reg stores; reg_key adds that
// root for the `reg` commands.
constexpr const char* EXPLORER_KEY = "Software\\Wine\\Explorer";
constexpr const char* DESKTOPS_KEY = "Software\\Wine\\Explorer\\Desktops";
constexpr const char* NOTE_NAME = "wine-desktop.note";
constexpr std::size_t MAX_USER_HIVE_BYTES = 64 * 1024 * 1024;
constexpr std::size_t MAX_USER_HIVE_LINE = 1024 * 1024;

// What a session set, and what it is to put back.
struct Held {
    std::string prefix;
    std::string wine;
    DesktopKeys before;
    DesktopKeys set;
};

std::optional<Held> g_held;
// Without this, a second hold_wine_desktop would take this session's own note for an earlier one's
// and undo the keys while programs still need them.
bool g_note_looked_at = false;
std::optional<bool> g_desktop_ready; // once the session has tried to set it

void trace(const std::string& line) {
    if (platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

std::optional<std::string> note_path() {
    const std::optional<std::string> directory = log_directory();
    return directory ? std::optional<std::string>(*directory + "/" + NOTE_NAME) : std::nullopt;
}

// A missing key, a missing value and a value of a type that isn't a string all come out as
// nothing.
std::optional<std::string> string_value(const wine_registry::Hive& hive, const char* key,
                                        const char* name) {
    const wine_registry::Key* found = wine_registry::find_key(hive, key);
    const Value* value = found != nullptr ? wine_registry::find_value(*found, name) : nullptr;
    return value != nullptr && is_string_type(value->type) ? std::optional<std::string>(value->text)
                                                           : std::nullopt;
}

// The environment of a `reg` run in `prefix`: the launcher's, with WINEPREFIX naming it.
std::vector<std::string> environment_for(const std::string& prefix) {
    std::vector<std::string> out;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // An inherited WINEPREFIX is left out, not just followed by the new one: getenv gives the
        // first match, so the old prefix would win.
        if (!std::string_view(*entry).starts_with("WINEPREFIX=")) {
            out.emplace_back(*entry);
        }
    }
    out.push_back("WINEPREFIX=" + prefix);
    return out;
}

// Runs `wine` with `words`, its output to /dev/null, and waits for it: true when it ended
// with status 0.
bool run_wine(const std::string& wine, const std::vector<std::string>& words,
              const std::vector<std::string>& environment) {
    std::vector<std::string> args{wine};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        // posix_spawn takes pointers to non-const char but leaves the strings alone. The pointers
        // lead into `args`, which must be complete by now and outlive the call.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // posix_spawn does not search PATH, so `wine` has to be the path of the file. It returns its
    // error number rather than setting errno.
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, wine.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }
    int status = 0;
    // A signal handled by the launcher can interrupt the wait; giving up then would leave the
    // child unreaped and its result unknown.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool give_keys(const std::string& prefix, const std::string& wine, const DesktopKeys& from,
               const DesktopKeys& to) {
    const std::vector<std::string> environment = environment_for(prefix);
    bool all = true;
    for (const std::vector<std::string>& command : desktop_key_commands(from, to)) {
        // run_wine stands left of `&&` so that it runs even after an earlier command failed; the
        // other way round, one failure would skip the rest.
        all = run_wine(wine, command, environment) && all;
    }
    return all;
}

void write_note(const Held& held) {
    const std::optional<std::string> path = note_path();
    if (!path) {
        return;
    }
    std::string text = "prefix=" + held.prefix + "\nwine=" + held.wine + "\n";
    // A value that wasn't there gets no line, which read_note gives back as nothing. That differs
    // from "size=", an empty value that was there. The two set- values are dereferenced untested,
    // so `held.set` must have both.
    text += held.before.desktop ? "desktop=" + *held.before.desktop + "\n" : "";
    text += held.before.size ? "size=" + *held.before.size + "\n" : "";
    text += "set-desktop=" + *held.set.desktop + "\nset-size=" + *held.set.size + "\n";
    const OwnedDescriptor fd(
        ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A failure is only traced: the keys are still set, and put_back_wine_desktop can restore them
    // from memory, but a later session finds no usable record.
    if (!fd.is_open() ||
        ::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        trace("wine desktop: the note of what to put back can't be written to \"" + *path + "\"");
    }
}

void forget_note() {
    if (const std::optional<std::string> path = note_path()) {
        ::unlink(path->c_str());
    }
}

// The note an earlier session left, when it is whole.
std::optional<Held> read_note() {
    const std::optional<std::string> path = note_path();
    std::string text;
    struct stat info {};
    // put_back runs the program that the note names, so a note owned by anyone but the effective
    // user is ignored.
    if (!path || read_regular_file(*path, text, info, 64 * 1024) != FileRead::read ||
        info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    Held held;
    std::size_t at = 0;
    while (at < text.size()) {
        // Without a final newline, find gives npos and the minimum makes the line end with the
        // text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The first '=' divides the line, so a value may contain more of them: "prefix=/games/a=b"
        // gives "/games/a=b".
        const std::size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (name == "prefix") {
            held.prefix = value;
        } else if (name == "wine") {
            held.wine = value;
        } else if (name == "desktop") {
            held.before.desktop = value;
        } else if (name == "size") {
            held.before.size = value;
        } else if (name == "set-desktop") {
            held.set.desktop = value;
        } else if (name == "set-size") {
            held.set.size = value;
        }
    }
    if (held.prefix.empty() || held.wine.empty()) {
        return std::nullopt;
    }
    return held;
}

void put_back(const Held& held) {
    // The player may have set the keys since: only what is still as the session set it goes.
    const DesktopKeys now = read_desktop_keys(held.prefix);
    DesktopKeys to = now;
    // Each value is judged by itself. If the size was absent before, was set to "800x600" and
    // still is, `to.size` becomes empty and a delete follows. If the player has since made it
    // "1024x768", `to.size` stays equal to `now.size` and no command touches it.
    if (now.desktop == held.set.desktop) {
        to.desktop = held.before.desktop;
    }
    if (now.size == held.set.size) {
        to.size = held.before.size;
    }
    const bool done = give_keys(held.prefix, held.wine, now, to);
    trace(std::string("wine desktop: the keys of \"") + held.prefix + "\" " +
          (done ? "put back" : "could not all be put back"));
}

// Has to run before this session reads the keys and writes its note. Otherwise the earlier
// session's values would be taken for the player's own, and the record of the real ones would be
// overwritten.
void put_back_noted() {
    if (const std::optional<Held> noted = read_note()) {
        trace("wine desktop: an earlier session left the keys of \"" + noted->prefix +
              "\" set; putting them back");
        put_back(*noted);
    }
    forget_note();
}

std::string reg_key(const char* key) {
    return std::string("HKCU\\") + key;
}

// "/f" keeps `reg` from asking for confirmation, as nobody would see the question with its output
// discarded. Without "/t", `reg add` stores a REG_SZ, a type that string_value accepts.
std::vector<std::string> set_or_delete(const char* key, const char* name,
                                       const std::optional<std::string>& value) {
    if (value) {
        return {"reg", "add", reg_key(key), "/v", name, "/d", *value, "/f"};
    }
    return {"reg", "delete", reg_key(key), "/v", name, "/f"};
}

} // namespace

DesktopKeys read_desktop_keys(const std::string& prefix) {
    const OwnedDescriptor fd = open_for_reading(prefix + "/user.reg");
    // A hive that can't be opened or parsed gives the same result as one without the keys.
    if (!fd.is_open()) {
        return {};
    }
    FileLines lines(fd.get(), MAX_USER_HIVE_BYTES, MAX_USER_HIVE_LINE);
    const std::optional<wine_registry::Hive> hive =
        wine_registry::parse(lines, {EXPLORER_KEY, DESKTOPS_KEY});
    if (!hive) {
        return {};
    }
    return {string_value(*hive, EXPLORER_KEY, "Desktop"),
            string_value(*hive, DESKTOPS_KEY, WINE_DESKTOP_NAME)};
}

// Going from nothing to a desktop of "800x600" gives two `reg add` commands, the size under
// DESKTOPS_KEY and then the name under EXPLORER_KEY. If only the size differs, there is one.
std::vector<std::vector<std::string>> desktop_key_commands(const DesktopKeys& from,
                                                           const DesktopKeys& to) {
    std::vector<std::vector<std::string>> commands;
    // The size before the name, so that the desktop never has a name without its size.
    if (from.size != to.size) {
        commands.push_back(set_or_delete(DESKTOPS_KEY, WINE_DESKTOP_NAME, to.size));
    }
    if (from.desktop != to.desktop) {
        commands.push_back(set_or_delete(EXPLORER_KEY, "Desktop", to.desktop));
    }
    return commands;
}

bool hold_wine_desktop(const Settings& in_effect, const std::string& wine) {
    if (!g_note_looked_at) {
        g_note_looked_at = true;
        put_back_noted();
    }
    const std::optional<Setting>& desktop = in_effect[Key::desktop];
    int width = 0;
    int height = 0;
    // Returning here leaves g_desktop_ready empty, so a later call whose settings do have a usable
    // size can still try.
    if (!desktop || !desktop_size(desktop->value, width, height)) {
        return false;
    }
    // Later calls repeat the first outcome, even if the size or the prefix in the settings has
    // changed since.
    if (g_desktop_ready) {
        return *g_desktop_ready;
    }
    // Stored before the work, so that the return for a missing prefix also counts as the session's
    // one try.
    g_desktop_ready = false;
    const std::optional<std::string> prefix = child_prefix(in_effect);
    if (!prefix) {
        return false;
    }
    Held held{*prefix,
              wine,
              read_desktop_keys(*prefix),
              {WINE_DESKTOP_NAME, std::to_string(width) + "x" + std::to_string(height)}};
    // With nothing changed, g_held stays empty and no note is written, so the session's end leaves
    // these keys alone.
    if (held.before == held.set) {
        trace("wine desktop: \"" + *prefix + "\" has the desktop " + *held.set.size + " already");
        g_desktop_ready = true;
        return true;
    }
    write_note(held);
    const bool set = give_keys(held.prefix, wine, held.before, held.set);
    trace("wine desktop: " + std::string(set ? "set" : "could not set") + " the desktop \"" +
          WINE_DESKTOP_NAME + "\" of " + *held.set.size + " in \"" + *prefix +
          "\" for the session");
    // Kept even when `set` is false: one of the two commands may have worked, and put_back finds
    // out which values to restore.
    g_held = std::move(held);
    g_desktop_ready = set;
    return set;
}

// Restores nothing and leaves the note on disk, so keys not yet put back are handled by the next
// hold_wine_desktop.
void forget_wine_desktop() {
    g_held.reset();
    g_note_looked_at = false;
    g_desktop_ready.reset();
}

// Does nothing on a second call, or when this session changed no keys. g_desktop_ready keeps its
// answer.
void put_back_wine_desktop() {
    if (g_held) {
        put_back(*g_held);
        g_held.reset();
        forget_note();
    }
}

} // namespace platform::posix
