#include "wine_route.h"

#include "alarm_box.h"
#include "ascii_case.h"
#include "codepage.h"
#include "platform.h"
#include "program_search.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr const char* WINE_VARIABLE = "RERAZOZ_WINE";
constexpr const char* MISSING_WINE_CAPTION = "Rerazoz: Wine is needed";

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// RERAZOZ_WINE's value, or null when it is unset or empty.
const char* wine_variable() {
    const char* value = std::getenv(WINE_VARIABLE);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// A program file as the player finds it: the whole path.
std::string shown_path(const std::string& path) {
    if (path.starts_with('/')) {
        return path;
    }
    const std::string dir = platform::get_current_dir();
    const std::string relative = path.starts_with("./") ? path.substr(2) : path;
    return dir.empty() ? path : dir + (dir.ends_with('/') ? "" : "/") + relative;
}

std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool has_high_bytes(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> find_wine() {
    const char* named = wine_variable();
    const std::string name = named != nullptr ? named : "wine";
    if (name.find('/') != std::string::npos) {
        return is_executable_file(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    for (const std::string& dir : path_directories()) {
        std::string path = dir.ends_with('/') ? dir + name : dir + '/' + name;
        if (is_executable_file(path)) {
            return path;
        }
    }
    return std::nullopt;
}

bool locale_is_utf8(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return equal_ignoring_ascii_case(codeset, "utf-8") ||
           equal_ignoring_ascii_case(codeset, "utf8");
}

std::string child_locale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "";
}

std::vector<std::string> wine_argv(const std::string& wine, const std::string& program,
                                   const std::vector<std::string>& words, bool utf8) {
    std::vector<std::string> argv{wine, program};
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (utf8 && has_high_bytes(words[i])) {
            std::string converted;
            profile_engine::ansi_to_utf8(words[i], converted);
            argv.push_back(std::move(converted));
        } else {
            argv.push_back(words[i]);
        }
    }
    return argv;
}

void trace_windows_start(const std::string& program, const std::string& wine) {
    if (platform::trace_enabled()) {
        platform::write_trace_line("\"" + shown_path(program) +
                                   "\" is a Windows program: starting it with " + wine);
    }
}

void report_missing_wine(const std::string& program) {
    const char* named = wine_variable();
    const std::string why =
        named != nullptr
            ? std::string(WINE_VARIABLE) + " (\"" + named + "\") names no program that can be run"
            : "no \"wine\" was found along PATH; install Wine, or set " +
                  std::string(WINE_VARIABLE) + " to the Wine program";
    platform::write_notice_line("\"" + shown_path(program) +
                                "\" is a Windows program: Wine is needed to run it, and " + why);
    // Once is enough to tell the player: the launch loop may try the same program again at
    // once, and a box for every try would stand in the way of everything else.
    static bool box_shown = false;
    if (!box_shown) {
        box_shown = true;
        const std::string text = file_name(program) +
                                 " is a Windows program.\nWine is needed to run it, and none "
                                 "was found.\nInstall Wine, or set " +
                                 WINE_VARIABLE + " to the Wine program.";
        x11::show_alarm_box(text.c_str(), MISSING_WINE_CAPTION);
    }
}

} // namespace platform::posix
