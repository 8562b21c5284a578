#include "fault_texts.h"

#include "ascii_case.h"
#include "commands.h"
#include "directory_entries.h"
#include "held_directory.h"
#include "owned_descriptor.h"
#include "path_words.h"
#include "platform.h"
#include "player_box.h"
#include "session_faults.h"
#include "store_lookup.h"
#include "terminal_text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : between) + parts[i];
    }
    return text;
}

// A file without any write bit, which the profile engine writes for no one, as Windows writes
// no file with the read-only attribute; or one that the player may not write.
bool file_is_read_only(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 &&
           ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(file.c_str(), W_OK) != 0);
}

bool owned_by_player(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

// Notes a fault whose failure wrote no notice: `notice` is traced now and written at the end.
void note_untold(SessionFault fault, const PlayerText& title, const std::vector<PlayerText>& lines,
                 const std::string& notice) {
    if (note_session_fault(fault, title, lines, notice) && platform::trace_enabled()) {
        platform::write_trace_line(notice);
    }
}

// What mends a root that the store `look` names and that is gone: the game put back, or the
// store pointed at where it is now.
std::vector<PlayerText> point_the_store_elsewhere(const StoreLook& look) {
    if (look.kind == StoreKind::wine_prefix) {
        const char* chosen = std::getenv("WINEPREFIX");
        // TRANSLATORS: %s is a Windows folder, C:\Games\Rerazoz; the command follows.
        return {_("Put the game back there, or tell the launcher where it is now (your folder "
                  "in place of %s):",
                  {std::string(EXAMPLE_WINDOWS_FOLDER)}),
                install_key_command(chosen != nullptr ? chosen : "")};
    }
    return {
        _("Put the game back there, or write the folder it is in now into \"%s\".", {look.path})};
}

// The file in `dir` that `program` names, as the program search takes it (ASCII case ignored,
// ".exe" added, the exact name first), and what it is; `program` itself where none is there.
std::string program_file(const std::string& dir, const std::string& program, ByHand& kind) {
    const std::vector<std::string> names = entries_ignoring_case(dir, {program, program + ".exe"});
    kind = ByHand::on_path;
    if (names.empty()) {
        return program;
    }
    std::string name = names.front();
    for (const std::string& candidate : names) {
        if (equal_ignoring_ascii_case(candidate, program)) {
            name = candidate;
            break;
        }
    }
    const OwnedDescriptor file(
        ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    char start[2] = {};
    const bool windows =
        file.is_open() && ::read(file.get(), start, 2) == 2 && start[0] == 'M' && start[1] == 'Z';
    kind = windows ? ByHand::windows : ByHand::native;
    return name;
}

// The lines of a program of the game that can't be started: `missing` where none was found
// for it (`found` empty), else `not_started`, and what to do about either.
std::vector<PlayerText> not_started_lines(const std::string& found, const PlayerText& missing,
                                          const PlayerText& not_started) {
    if (found.empty()) {
        return {missing, _("Install the game again, or check that the launcher names the folder "
                           "the game is in (man 6 rerazoz).")};
    }
    return {not_started, _("Install the game again; the log says what was tried.")};
}

} // namespace

void note_unenterable_root(const std::string& root, int error) {
    const std::vector<StoreLook>& looks = stores_looked_in();
    if (looks.empty() || !looks.back().gave_key) {
        return; // the root is the current directory, after the registry alarm
    }
    const bool no_access = error == EACCES || error == EPERM;
    std::vector<PlayerText> lines{
        error == ENOENT || error == ENOTDIR
            ? _("The game's folder \"%s\" is not there any more.", {root})
        : no_access
            ? _("You may not open the game's folder \"%s\".", {root})
            : _("The game's folder \"%s\" can't be opened: %s.", {root, error_text(error)})};
    if (no_access) {
        lines.push_back(_("Allow it, for example with:"));
        lines.emplace_back(readable_command(root));
    } else {
        const std::vector<PlayerText> mending = point_the_store_elsewhere(looks.back());
        lines.insert(lines.end(), mending.begin(), mending.end());
    }
    // The launch loop's own notice has told it already.
    note_session_fault(SessionFault::install_root, _("Rerazoz: the game's folder can't be opened"),
                       lines, "");
}

void note_unwritable_data(const std::string& file) {
    const std::string data = parent_of(file);
    const std::string name = last_name(file);
    struct stat info {};
    std::vector<PlayerText> lines;
    std::string why;
    if (::stat(data.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        why = "is missing";
        lines = {_("The game's folder \"%s\" has no DATA folder, which the game needs.",
                   {parent_of(data)}),
                 _("Install the game again, or check that this is the game's folder.")};
    } else if (::access(data.c_str(), W_OK) != 0) {
        why = "can't be written";
        lines = {_("You may not write in the game's DATA folder \"%s\".", {data}),
                 _("Allow it, for example with:"), take_ownership_command(data, true)};
    } else if (file_is_read_only(file)) {
        why = "holds " + name + " read-only";
        lines = {_("The game's file \"%s\" is read-only, and the game must write to it.", {file}),
                 _("Make it writable, for example with:"),
                 owned_by_player(file) ? writable_command(file)
                                       : take_ownership_command(file, false)};
    } else {
        return; // a full disk or the like: the trace tells it
    }
    note_untold(SessionFault::data_folder, _("Rerazoz: the game's DATA folder can't be written"),
                lines,
                "The game's DATA folder " + quoted(data) + " " + why + ", so " + name +
                    " can't be written there");
}

void note_menu_not_started(const std::string& program, const std::string& found,
                           const std::string& current_dir,
                           const std::vector<std::string>& path_dirs) {
    const std::string path = joined(path_dirs, ":");
    note_untold(SessionFault::menu_not_started, _("Rerazoz: the menu program can't be started"),
                not_started_lines(
                    found,
                    _("The game's menu program (%s) is not in the game's folder \"%s\".",
                      {program, current_dir}),
                    _("The game's menu program \"%s\" was found but can't be started.", {found})),
                found.empty() ? "The menu program " + quoted(program) +
                                    " was not found in the game's folder " + quoted(current_dir) +
                                    ", nor along PATH: " + path
                              : "The menu program " + quoted(found) +
                                    " was found but can't be started; looked for in " +
                                    quoted(current_dir) + ", then along PATH: " + path);
}

void note_setup_not_started(const std::string& program, const std::string& found,
                            const std::string& current_dir) {
    note_session_fault(
        SessionFault::setup_not_started, _("Rerazoz: the graphics set-up can't be started"),
        not_started_lines(found,
                          _("The game's graphics set-up program (%s) is not in the game's "
                            "folder \"%s\".",
                            {program, current_dir}),
                          _("The game's graphics set-up program \"%s\" was found but can't be "
                            "started.",
                            {found})),
        "");
}

void note_unusable_program(const std::string& /*path*/, const PlayerText& what) {
    note_session_fault(SessionFault::damaged_program, _("Rerazoz: a game program is damaged"),
                       {what, _("Copy it again from the game's disc, or install the game again.")},
                       "");
}

void note_unreadable_program(const std::string& path) {
    note_session_fault(SessionFault::damaged_program, _("Rerazoz: a game program can't be read"),
                       {_("You may not read the game's program \"%s\".", {path}),
                        _("Allow it, for example with:"), readable_command(parent_of(path))},
                       "");
}

// Both mends, the likelier first: a Wine without its 32-bit part can't run the game's 32-bit
// programs in any prefix, and a damaged prefix (a half-made one, one of another Wine) is
// mended by letting Wine make a new one, which keeps the old one's files for the player.
void note_wine_failed(const std::string& program, int status, bool window_known,
                      const std::vector<std::string>& wine_lines,
                      const std::optional<std::string>& prefix, const std::string& root) {
    const std::string code = std::to_string(status);
    std::vector<PlayerText> lines{
        window_known ? _("Wine could not run the game's programs: \"%s\" ended within a second, "
                         "with status %s, before it showed a window.",
                         {program, code})
                     : _("Wine could not run the game's programs: \"%s\" ended within a second, "
                         "with status %s.",
                         {program, code})};
    if (!wine_lines.empty()) {
        lines.push_back(_("What Wine wrote last:"));
        for (const std::string& line : wine_lines) {
            lines.emplace_back("  " + terminal_safe(line));
        }
    }
    lines.push_back(_("If Wine's 32-bit part is missing, install it; on Debian and Ubuntu with:"));
    lines.emplace_back(wine_install_command());
    if (prefix) {
        lines.push_back(_("If the Wine prefix is damaged, move it aside, and Wine makes a new one "
                          "at the next start:"));
        lines.emplace_back("mv " + shell_quoted(*prefix) + " " + shell_quoted(*prefix + ".old"));
        if (root.starts_with(*prefix + "/")) {
            lines.push_back(
                _("The game is installed in that prefix: install it again after the move."));
        }
    }
    const std::string ended = "ended within a second, with status " + code +
                              (window_known ? ", before it showed a window" : "");
    const std::string said = wine_lines.empty() ? "" : "; Wine wrote last: " + wine_lines.back();
    note_untold(SessionFault::wine_failed, _("Rerazoz: Wine could not run the game"), lines,
                "Wine could not run the game's programs: " + quoted(program) + " " + ended + said);
}

void note_spinning_loop(const std::string& programs, const std::string& dir) {
    const PlayerText what =
        programs == "mymenu" ? _("The game's menu kept ending at once, so the launcher stopped "
                                 "starting it.")
        : programs == "gameProject.exe"
            ? _("The game kept ending at once, so the launcher stopped starting it.")
        : programs == "mymenu and gameProject.exe"
            ? _("The game's menu and the game kept ending at once, so the launcher stopped "
                "starting them.")
            : _("The game's programs (%s) kept ending at once, so the launcher stopped starting "
                "them.",
                {programs});
    const std::string first = programs.substr(0, programs.find(" and "));
    ByHand kind{};
    const std::string file = program_file(dir, first, kind);
    note_session_fault(SessionFault::spinning_loop, _("Rerazoz: the game keeps ending at once"),
                       {what, _("To see why, start it by hand in a terminal:"),
                        start_by_hand_command(dir, file, kind)},
                       "");
}

BoxText bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                        const std::string& text, const std::string& subject, const PlayerText& why,
                        std::size_t more) {
    std::vector<PlayerText> lines{
        _("A setting for the game can't be used, so no program of the game was started."),
        _("Mend the setting %s on line %s of \"%s\", or remove it.",
          {name, std::to_string(line), file}),
        "  " + text,
        // TRANSLATORS: %1$s is the setting's value, %2$s what is wrong with it, a phrase such
        // as "is not a size WIDTHxHEIGHT (such as 1024x768)" that ends the sentence.
        _("\"%s\" %s.", {subject, why})};
    if (more > 0) {
        lines.push_back(_n("%s more setting can't be used; the log names it.",
                           "%s more settings can't be used; the log names them.", more,
                           {std::to_string(more)}));
    }
    return {_("Rerazoz: a setting can't be used"), lines};
}

void show_bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                          const std::string& text, const std::string& subject,
                          const PlayerText& why, std::size_t more) {
    const BoxText box = bad_setting_box(name, file, line, text, subject, why, more);
    show_player_box(box.title, box.lines);
}

} // namespace platform::posix
