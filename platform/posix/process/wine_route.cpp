#include "wine_route.h"

#include "ascii_case.h"
#include "codepage.h"
#include "commands.h"
#include "fault_texts.h"
#include "owned_descriptor.h"
#include "platform.h"
#include "player_box.h"
#include "program_search.h"
#include "settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr const char* WINE_VARIABLE = "RERAZOZ_WINE";

// The Program in effect: RERAZOZ_WINE's when that is set and not empty, else the settings'.
std::optional<Setting> wine_setting() {
    return settings_in_effect()[Key::program];
}

// Where the Wine program's name came from, after "from": "RERAZOZ_WINE", "\"FILE\" line N".
std::string named_by(const Setting& setting) {
    return setting.variable.empty() ? "[Wine] Program in " + origin_of(setting) : setting.variable;
}

// The line on standard error every time, and the message box once in the launcher's run, that
// say `program` needs Wine: `why` ends the line; `lines` are the box's.
void tell_wine_needed(const std::string& program, const std::string& why,
                      const std::vector<PlayerText>& lines) {
    platform::write_notice_line("\"" + shown_path(program) +
                                "\" is a Windows program: Wine is needed to run it, and " + why);
    // Shown at the failure, before the launch loop goes on: the session's one box, so the
    // next try of the same program, at once, stands in the way of nothing.
    show_player_box(_("Rerazoz: Wine is needed"), lines);
}

// What mends a Wine program that the player named and that can't be run: the setting, which
// `named` names (RERAZOZ_WINE, or the settings file's line).
std::vector<PlayerText> mend_the_setting(const std::string& named) {
    return {_("Correct that path where you set it for the game, or remove the setting to use the "
              "Wine that is installed."),
            _("It is set by %s.", {named})};
}

// For a start that failed as a missing file although `wine` is there, the interpreter that its
// "#!" line names, which is what is missing; "" otherwise.
std::string missing_interpreter(const std::string& wine, int error) {
    if (error != ENOENT) {
        return "";
    }
    const OwnedDescriptor file(::open(wine.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    char start[256];
    const ssize_t got = file.is_open() ? ::read(file.get(), start, sizeof start) : -1;
    const std::string_view line(start, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (!line.starts_with("#!")) {
        return "";
    }
    const std::size_t from = line.find_first_not_of(" \t", 2);
    std::size_t to = line.find_first_of(" \t\r\n", from);
    if (to == std::string_view::npos && line.size() < sizeof start) {
        to = line.size(); // a file of that one line, without its end
    }
    if (from == std::string_view::npos || to == std::string_view::npos) {
        return "";
    }
    return std::string(line.substr(from, to - from));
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

std::string shown_path(const std::string& path) {
    if (path.starts_with('/')) {
        return path;
    }
    const std::string dir = platform::get_current_dir();
    const std::string relative = path.starts_with("./") ? path.substr(2) : path;
    return dir.empty() ? path : dir + (dir.ends_with('/') ? "" : "/") + relative;
}

std::optional<std::string> find_wine(const Settings& in_effect) {
    const std::optional<Setting>& program = in_effect[Key::program];
    const std::optional<std::string> name = program ? with_home(program->value) : "wine";
    return name ? find_command(*name) : std::nullopt;
}

std::optional<std::string> find_wine() {
    return find_wine(settings_in_effect());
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
    const std::optional<Setting> named = wine_setting();
    if (named) {
        std::vector<PlayerText> lines{
            _("The Wine program \"%s\" that the game is set to use is not there, or can't be run.",
              {named->value})};
        const std::vector<PlayerText> mending = mend_the_setting(named_by(*named));
        lines.insert(lines.end(), mending.begin(), mending.end());
        tell_wine_needed(program,
                         named_by(*named) + " (\"" + named->value +
                             "\") names no program that can be run",
                         lines);
        return;
    }
    tell_wine_needed(program,
                     "no \"wine\" was found along PATH; install Wine, or set " +
                         std::string(WINE_VARIABLE) + " to the Wine program",
                     {_("The game's programs are Windows programs, and Wine, which runs them, is "
                        "not installed."),
                      _("Install Wine; on Debian and Ubuntu with:"), wine_install_command()});
}

void report_failed_wine(const std::string& program, const std::string& wine, int error) {
    const std::optional<Setting> named = wine_setting();
    const std::string source = named ? "from " + named_by(*named) : "found along PATH";
    const std::string interpreter = missing_interpreter(wine, error);
    std::vector<PlayerText> lines{
        interpreter.empty()
            ? _("Wine (\"%s\") is installed but can't be started: %s.", {wine, error_text(error)})
            : _("Wine (\"%s\") is installed but can't be started: %s (its interpreter \"%s\").",
                {wine, error_text(error), interpreter})};
    const std::vector<PlayerText> mending =
        named ? mend_the_setting(named_by(*named))
              : std::vector<PlayerText>{_("Install Wine again; on Debian and Ubuntu with:"),
                                        wine_reinstall_command()};
    lines.insert(lines.end(), mending.begin(), mending.end());
    tell_wine_needed(program,
                     "the Wine program \"" + wine + "\" (" + source +
                         ") can't be started: " + std::strerror(error) +
                         (interpreter.empty() ? "" : " (its interpreter \"" + interpreter + "\")"),
                     lines);
}

void report_damaged_program(const std::string& program) {
    platform::write_notice_line("\"" + shown_path(program) +
                                "\" can't be started: it begins as a Windows program (\"MZ\") "
                                "but holds no Windows program header that can be loaded (cut "
                                "off or damaged)");
    note_unusable_program(
        shown_path(program),
        _("The game's program \"%s\" is damaged: it is cut off or broken.", {shown_path(program)}));
}

void report_not_a_program(const std::string& program) {
    struct stat info {};
    const bool empty = ::stat(program.c_str(), &info) == 0 && info.st_size == 0;
    platform::write_notice_line(
        "\"" + shown_path(program) + "\" can't be started: it is named as a Windows program but " +
        (empty ? "is empty"
               : "is no program (not a Windows one, nor an ELF program or a \"#!\" script)") +
        ", so nothing else of its name is started in its place");
    note_unusable_program(
        shown_path(program),
        empty ? _("The game's program \"%s\" is an empty file, as a failed copy leaves it.",
                  {shown_path(program)})
              : _("The game's program \"%s\" holds no program, as a failed copy leaves it.",
                  {shown_path(program)}));
}

void report_unreadable_program(const std::string& program) {
    // Asked again here, so that the search needs no error number of its own; a file that
    // opens now (its mode changed meanwhile) still wasn't started.
    const OwnedDescriptor file(
        ::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const std::string why = file.is_open() ? "" : " (" + std::string(std::strerror(errno)) + ")";
    platform::write_notice_line("\"" + shown_path(program) +
                                "\" can't be started: it is named as a Windows program but "
                                "can't be read" +
                                why + ", so nothing else of its name is started in its place");
    note_unreadable_program(shown_path(program));
}

} // namespace platform::posix
