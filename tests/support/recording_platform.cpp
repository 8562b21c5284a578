#include "recording_platform.h"

#include <cstdio>
#include <sstream>

namespace platform {
struct InstallKey {
    int unused;
};
} // namespace platform

namespace recording {
namespace {

Script g_script;
Profiles g_profiles;
std::vector<std::string> g_calls;
std::vector<std::string> g_trace;
platform::WindowProc g_window_proc = nullptr;
platform::InstallKey g_key{0};
// A child start or a write inside a snapshot would break what a snapshot promises, so the log
// shows it on the line of that call.
bool g_snapshot_open = false;
std::uint64_t g_clock_ms = 0;
std::map<std::string, unsigned> g_writes;

std::string inside_snapshot() {
    return g_snapshot_open ? " (inside a profile snapshot)" : "";
}

void log(const std::string& line) {
    g_calls.push_back(line);
}

std::string handle_name(const void* handle) {
    if (handle == nullptr) {
        return "null";
    }
    if (handle == INSTANCE) {
        return "instance";
    }
    if (handle == ICON) {
        return "icon";
    }
    if (handle == CURSOR) {
        return "cursor";
    }
    if (handle == BRUSH) {
        return "brush";
    }
    if (handle == WINDOW) {
        return "window";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%p", handle);
    return text;
}

std::string text_or_null(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : "null";
}

} // namespace

void reset() {
    g_script = Script{};
    g_profiles.clear();
    g_calls.clear();
    g_trace.clear();
    g_window_proc = nullptr;
    g_snapshot_open = false;
    g_clock_ms = 0;
    g_writes.clear();
}

Script& script() {
    return g_script;
}
Profiles& profiles() {
    return g_profiles;
}
const std::vector<std::string>& calls() {
    return g_calls;
}
const std::vector<std::string>& trace_lines() {
    return g_trace;
}
platform::WindowProc registered_window_proc() {
    return g_window_proc;
}

std::string calls_text() {
    std::string text;
    for (const std::string& call : g_calls) {
        text += call + "\n";
    }
    return text;
}

void child_writes(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
    g_profiles[file][section][key] = value;
    ++g_writes[file];
}

} // namespace recording

namespace platform {

using namespace recording;

InstallKey* open_install_key() {
    log(std::string("open_install_key -> ") + (g_script.key_opens ? "key" : "none"));
    return g_script.key_opens ? &g_key : nullptr;
}

InstallValue read_install_string(InstallKey*, const char* name, std::size_t buffer_size,
                                 std::string& value) {
    value = g_script.value_usable ? g_script.registry_value : "";
    const char* failure = g_script.value_unreachable ? "unreachable" : "unusable";
    log("read_install_string " + std::string(name) + " " + std::to_string(buffer_size) + " -> " +
        (g_script.value_usable ? "\"" + value + "\"" : failure));
    if (g_script.value_usable) {
        return InstallValue::usable;
    }
    return g_script.value_unreachable ? InstallValue::unreachable : InstallValue::unusable;
}

void close_install_key(InstallKey*) {
    log("close_install_key");
}

void show_alarm_box(const char* text, const char* caption) {
    log("show_alarm_box " + text_or_null(text) + " " + text_or_null(caption));
}

void note_loop_fault(LoopFault fault, const std::string& programs) {
    const char* names[] = {"menu_not_started ", "menu_ended_at_once ", "spinning ",
                           "setup_not_started "};
    log(std::string("note_loop_fault ") + names[static_cast<int>(fault)] + programs);
}

std::string get_current_dir() {
    log("get_current_dir -> " + g_script.current_dir);
    return g_script.current_dir;
}

bool dir_open_to_other_users(const std::string& dir) {
    const bool open = g_script.dirs_open_to_others.count(dir) != 0;
    log("dir_open_to_other_users " + dir + " -> " + (open ? "yes" : "no"));
    return open;
}

bool set_current_dir(const std::string& dir) {
    const bool entered = g_script.unenterable_dirs.count(dir) == 0;
    log("set_current_dir " + dir + (entered ? "" : " -> failed"));
    if (entered) {
        g_script.current_dir = dir;
    }
    return entered;
}

bool file_opens_for_reading(const std::string& path) {
    const bool opens = g_script.readable_files.count(path) != 0;
    log("file_opens_for_reading " + path + " -> " + (opens ? "yes" : "no"));
    return opens;
}

// The file's keys as they stand, and how often the file was written: a write of the same value
// still changes the fingerprint, as a real write moves the file's times.
std::string file_fingerprint(const std::string& path) {
    const auto f = g_profiles.find(path);
    if (f == g_profiles.end()) {
        return {};
    }
    std::string text = std::to_string(g_writes[path]) + ";";
    for (const auto& [section, keys] : f->second) {
        for (const auto& [key, value] : keys) {
            text += section + "/" + key + "=" + value + ";";
        }
    }
    return text;
}

std::uint64_t monotonic_milliseconds() {
    return g_clock_ms;
}

bool start_process_and_wait(const std::string& command_line, int& exit_status) {
    const bool started = g_script.on_start ? g_script.on_start(command_line) : true;
    if (started) {
        g_clock_ms += g_script.child_milliseconds;
    }
    exit_status = 0;
    log("start_process_and_wait \"" + command_line + "\" -> " +
        (started ? "started" : "not started") + inside_snapshot());
    return started;
}

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    std::string value = default_value;
    auto f = g_profiles.find(file);
    if (f != g_profiles.end()) {
        auto s = f->second.find(section);
        if (s != f->second.end()) {
            auto k = s->second.find(key);
            if (k != s->second.end()) {
                value = k->second;
            }
        }
    }
    if (size != PROFILE_NO_LIMIT && value.size() > size - 1) {
        value.resize(size - 1);
    }
    log("read_profile_string [" + std::string(section) + "] " + key + " default=\"" +
        default_value + "\" size=" + std::to_string(size) + " " + file + " -> \"" + value + "\"");
    return value;
}

unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file) {
    unsigned value = static_cast<unsigned>(default_value);
    auto f = g_profiles.find(file);
    if (f != g_profiles.end() && f->second.count(section) && f->second[section].count(key)) {
        value = static_cast<unsigned>(std::stoll(f->second[section][key]));
    }
    log("read_profile_int [" + std::string(section) + "] " + key +
        " default=" + std::to_string(default_value) + " " + file + " -> " + std::to_string(value));
    return value;
}

void begin_profile_snapshot(const std::string& file) {
    log("begin_profile_snapshot " + file);
    g_snapshot_open = true;
}

void end_profile_snapshot() {
    log("end_profile_snapshot");
    g_snapshot_open = false;
}

bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file) {
    log("write_profile_string [" + std::string(section) + "] " + key + "=\"" + value + "\" " +
        file + inside_snapshot());
    if (g_script.profile_writes_fail) {
        return false;
    }
    g_profiles[file][section][key] = value;
    ++g_writes[file];
    return true;
}

bool trace_enabled() {
    return g_script.trace_on;
}

void write_trace_line(const std::string& line) {
    g_trace.push_back(line);
}

// The stand-in's system names files with '/', so a trace line that shows a path without
// asking here shows its backslashes.
std::string traced_path(const std::string& path) {
    std::string traced = path;
    for (char& c : traced) {
        c = c == '\\' ? '/' : c;
    }
    return traced;
}

void write_notice_line(const std::string& line) {
    log("write_notice_line " + line);
}

IconHandle load_icon(InstanceHandle instance, const char* name) {
    log("load_icon " + handle_name(instance) + " " + text_or_null(name));
    return ICON;
}

CursorHandle load_arrow_cursor() {
    log("load_arrow_cursor");
    return CURSOR;
}

BrushHandle get_black_brush() {
    log("get_black_brush");
    return BRUSH;
}

unsigned short register_window_class(const WindowClass& wc) {
    std::ostringstream line;
    line << "register_window_class style=" << wc.style << " class_extra=" << wc.class_extra
         << " window_extra=" << wc.window_extra << " instance=" << handle_name(wc.instance)
         << " icon=" << handle_name(wc.icon) << " cursor=" << handle_name(wc.cursor)
         << " background=" << handle_name(wc.background) << " menu=" << text_or_null(wc.menu_name)
         << " class=" << text_or_null(wc.class_name) << " -> "
         << (g_script.class_registers ? "atom" : "0");
    log(line.str());
    g_window_proc = wc.window_proc;
    return g_script.class_registers ? 0xC001 : 0;
}

int screen_width() {
    log("screen_width -> " + std::to_string(g_script.width));
    return g_script.width;
}

int screen_height() {
    log("screen_height -> " + std::to_string(g_script.height));
    return g_script.height;
}

WindowHandle create_window(const WindowCreation& c) {
    std::ostringstream line;
    line << "create_window ex_style=" << c.ex_style << " class=" << text_or_null(c.class_name)
         << " name=" << text_or_null(c.window_name) << " style=0x" << std::hex << c.style
         << std::dec << " x=" << c.x << " y=" << c.y << " width=" << c.width
         << " height=" << c.height << " parent=" << handle_name(c.parent)
         << " menu=" << handle_name(c.menu) << " instance=" << handle_name(c.instance)
         << " param=" << handle_name(c.creation_param) << " -> "
         << (g_script.window_created ? "window" : "null");
    log(line.str());
    return g_script.window_created ? WINDOW : nullptr;
}

bool show_window(WindowHandle window, int show_command) {
    log("show_window " + handle_name(window) + " " + std::to_string(show_command));
    return window != nullptr;
}

bool update_window(WindowHandle window) {
    log("update_window " + handle_name(window));
    return window != nullptr;
}

std::intptr_t default_window_proc(WindowHandle window, unsigned message, std::uintptr_t word_param,
                                  std::intptr_t long_param) {
    log("default_window_proc " + handle_name(window) + " " + std::to_string(message) + " " +
        std::to_string(word_param) + " " + std::to_string(long_param));
    return static_cast<std::intptr_t>(message) + 1000;
}

} // namespace platform
