#include "fault_texts.h"

#include "held_directory.h"
#include "platform.h"
#include "player_box.h"
#include "session_faults.h"
#include "store_lookup.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr const char* MANUAL = "man 6 rerazoz";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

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

// Notes a fault whose failure wrote no notice: `notice` is traced now and written at the end.
void note_untold(SessionFault fault, const std::string& title,
                 const std::vector<std::string>& lines, const std::string& notice) {
    if (note_session_fault(fault, title, lines, notice) && platform::trace_enabled()) {
        platform::write_trace_line(notice);
    }
}

std::string put_key_into(const std::string& file) {
    return "To mend it, put the install key with \"Target\" into " + quoted(file) + " (see " +
           MANUAL + ").";
}

// The one step that most often gives the launcher its key: a registry file that the search
// stopped at wants the key (the player chose it, or wrote it); otherwise the game wants
// installing into the prefix, or its folder naming in the player's own registry file.
std::vector<std::string> mending_lines(const std::vector<StoreLook>& looks) {
    const StoreLook* own_file = nullptr;
    const StoreLook* prefix = nullptr;
    for (const StoreLook& look : looks) {
        if (look.kind == StoreKind::registry_file && look.found != NO_SUCH_FILE) {
            return {put_key_into(look.path)};
        }
        if (look.kind == StoreKind::registry_file && own_file == nullptr) {
            own_file = &look;
        }
        if (look.kind == StoreKind::wine_prefix) {
            prefix = &look;
        }
    }
    if (prefix == nullptr && own_file != nullptr) {
        return {put_key_into(own_file->path)}; // RERAZOZ_REGISTRY names it
    }
    if (!looks.empty() && looks.front().kind == StoreKind::variable &&
        looks.front().path == "RERAZOZ_REGISTRY") {
        return {
            std::string("To mend it, name a registry file in RERAZOZ_REGISTRY, or unset it (see ") +
            MANUAL + ")."};
    }
    return {
        prefix != nullptr
            ? "To mend it, install the game with Wine into " + quoted(prefix->path) + ","
            : "To mend it, install the game with Wine into its default prefix,",
        own_file != nullptr
            ? "or name the game's folder in " + quoted(own_file->path) + " (see " + MANUAL + ")."
            : std::string("or name the game's folder in a registry file (see ") + MANUAL + ")."};
}

} // namespace

std::vector<std::string> registry_alarm_lines() {
    const std::vector<StoreLook>& looks = stores_looked_in();
    std::vector<std::string> lines{"The launcher looked for its install key in, in order:"};
    for (const StoreLook& look : looks) {
        lines.push_back("  " + store_name(look) + ": " + look.found);
    }
    const std::vector<std::string> mending = mending_lines(looks);
    lines.insert(lines.end(), mending.begin(), mending.end());
    return lines;
}

std::string stores_looked_in_line() {
    std::vector<std::string> parts;
    for (const StoreLook& look : stores_looked_in()) {
        parts.push_back(store_name(look) + " (" + look.found + ")");
    }
    return "install key looked for in, in order: " +
           (parts.empty() ? std::string("no store") : joined(parts, ", "));
}

void note_unenterable_root(const std::string& root, int error) {
    const std::string store = install_key_store();
    if (store.empty()) {
        return; // the root is the current directory, after the registry alarm
    }
    const std::string what =
        "The game's folder " + quoted(root) + " can't be opened (" + std::strerror(error) + ").";
    // The launch loop's notice has told it already; the box adds the store.
    note_session_fault(SessionFault::install_root, "Rerazoz: the game's folder can't be opened",
                       {what, "It is named by " + store + ".",
                        "Put the game back there, or set \"Target\" there to where the game is."},
                       "");
}

void note_unwritable_data(const std::string& file) {
    const std::string data = parent_of(file);
    struct stat info {};
    std::string what;
    if (::stat(data.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        what = "is missing";
    } else if (::access(data.c_str(), W_OK) != 0) {
        what = "can't be written";
    } else if (file_is_read_only(file)) {
        what = "holds " + last_name(file) + " read-only";
    } else {
        return; // a full disk or the like: the trace tells it
    }
    const std::string line = "The game's DATA folder " + quoted(data) + " " + what + ":";
    note_untold(
        SessionFault::data_folder, "Rerazoz: the game's DATA folder can't be written",
        {line, "the menu and the launcher leave " + last_name(file) + " there to steer the game.",
         "Reinstall the game, or let your user write that folder and the files in it."},
        line.substr(0, line.size() - 1) + ", so " + last_name(file) + " can't be written there");
}

void note_menu_not_started(const std::string& program, const std::string& found,
                           const std::string& current_dir,
                           const std::vector<std::string>& path_dirs) {
    const std::string path = joined(path_dirs, ":");
    const std::string what =
        found.empty() ? "The menu program " + quoted(program) +
                            " was not found in the game's folder " + quoted(current_dir) + ","
                      : "The menu program " + quoted(found) + " was found but can't be started;";
    const std::string where =
        found.empty() ? "nor along PATH: " + path
                      : "looked for in " + quoted(current_dir) + ", then along PATH: " + path;
    note_untold(SessionFault::menu_not_started, "Rerazoz: the menu program can't be started",
                {what, where,
                 "Check that the game is installed in that folder and that \"Target\" names it."},
                what + " " + where);
}

void note_unusable_program(const std::string& path, const std::string& what) {
    note_session_fault(SessionFault::damaged_program, "Rerazoz: a game program is damaged",
                       {"The game's program " + quoted(path), what,
                        "Copy it again from the game's disc, or install the game again."},
                       "");
}

void note_unreadable_program(const std::string& path) {
    note_session_fault(SessionFault::damaged_program, "Rerazoz: a game program can't be read",
                       {"The game's program " + quoted(path),
                        "is named as a Windows program, but your user can't read it.",
                        "Give your user read access to the game's files, or install the game "
                        "again as your user."},
                       "");
}

void note_spinning_loop(const std::string& programs, const std::string& dir) {
    note_session_fault(
        SessionFault::spinning_loop, "Rerazoz: the game keeps ending at once",
        {programs + " kept ending at once, changing nothing, so the "
                    "launcher stopped.",
         "Start it by hand in " + quoted(dir) + " (with Wine for a Windows program) to see why."},
        "");
}

std::vector<std::string> bad_setting_lines(const std::string& name, const std::string& file,
                                           std::size_t line, const std::string& text,
                                           const std::string& subject, const std::string& why,
                                           std::size_t more) {
    std::vector<std::string> lines{
        "The setting " + name + " in " + quoted(file) + ", line " + std::to_string(line) + ":",
        "  " + text, quoted(subject) + " " + why + ".", "No program of the game was started.",
        std::string("Mend the setting or remove it (see ") + MANUAL + ")."};
    if (more == 1) {
        lines.emplace_back("One more setting can't be used; the log names it.");
    } else if (more > 1) {
        lines.push_back(std::to_string(more) + " more settings can't be used; the log names them.");
    }
    return lines;
}

void show_bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                          const std::string& text, const std::string& subject,
                          const std::string& why, std::size_t more) {
    show_player_box(BAD_SETTING_TITLE,
                    bad_setting_lines(name, file, line, text, subject, why, more));
}

} // namespace platform::posix
