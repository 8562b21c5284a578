// The words of the player's boxes and of the notices beside them, in one place, so that every
// box says the same things the same way: what was wrong, where it was looked for, what to do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::posix {

// The lines below "No Registry- Pathes" on Linux: the stores looked in, in order, with what
// each held, and the one step that most often mends it.
std::vector<std::string> registry_alarm_lines();

// The stores looked in for the install key, in order, on one line for the trace.
std::string stores_looked_in_line();

// Each notes its fault for the session's box. Those whose failure writes no notice of its own
// (the install root, DATA, the menu program) trace it the first time, and get their notice at
// the session's end.

// The install root `root` (as the file system names it) can't be entered, for `error`; the
// registry's store that named it is in the box.
void note_unenterable_root(const std::string& root, int error);

// The menu-system file `file` (a native path) can't be written: its folder is missing or
// can't be written, or the file itself is read-only.
void note_unwritable_data(const std::string& file);

// The menu program `program` (the command line's first word) can't be started on the first
// menu run: `found` is the file found for it but not started, "" when none was found; it
// was looked for in `current_dir` and then in `path_dirs`, in order.
void note_menu_not_started(const std::string& program, const std::string& found,
                           const std::string& current_dir,
                           const std::vector<std::string>& path_dirs);

// `path`, a program file of the game, can't be used: `what` says why, as the end of a
// sentence that begins with the file, with its stop ("begins as a Windows program but ...."),
// or a question ("is empty ...: a failed copy?").
void note_unusable_program(const std::string& path, const std::string& what);

// `path`, a program file of the game named as a Windows program, can't be read by the player,
// so it can't be started, and nothing else of its name is started in its place.
void note_unreadable_program(const std::string& path);

// The spinning-loop guard ended the launch loop: `programs` kept ending at once in `dir`.
void note_spinning_loop(const std::string& programs, const std::string& dir);

// Shows the box of a setting that can't be used, at once: `name` ("[Wine] Desktop") stands on
// line `line` of `file` as `text` ("Desktop=1024x768x"), and `why` says what is wrong with
// it, as the end of a sentence that begins with `subject` (its value, or the name of a
// variable); `more` settings besides it can't be used either. No program of the game is
// started in such a session.
void show_bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                          const std::string& text, const std::string& subject,
                          const std::string& why, std::size_t more);

// The title and the lines of that box.
inline constexpr const char* BAD_SETTING_TITLE = "Rerazoz: a setting can't be used";
std::vector<std::string> bad_setting_lines(const std::string& name, const std::string& file,
                                           std::size_t line, const std::string& text,
                                           const std::string& subject, const std::string& why,
                                           std::size_t more);

} // namespace platform::posix
