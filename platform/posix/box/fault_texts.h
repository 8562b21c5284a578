// The words of the boxes at the end of a session that could not play, in one place, so that
// every box says the same things the same way: first what happened, in the player's words,
// then the one thing to do (with the command where one helps), then any detail; the log has
// the rest. Each also notes the notice for standard error and the log, in English.
#pragma once

#include "player_box.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// Each notes its fault for the session's box. Those whose failure writes no notice of its own
// (the install root, DATA, the menu program) trace it the first time, and get their notice at
// the session's end.

// The install root `root` (as the file system names it) can't be entered, for `error`; the
// box names what to mend in the registry's store that named it.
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

// The same for the graphics set-up's run of the set-up program `program`; its failure has
// been told by a notice already.
void note_setup_not_started(const std::string& program, const std::string& found,
                            const std::string& current_dir);

// `path`, a program file of the game, can't be used: `what` is the box's first line, which
// names the file and says what is wrong with it.
void note_unusable_program(const std::string& path, const PlayerText& what);

// `path`, a program file of the game named as a Windows program, can't be read by the player,
// so it can't be started, and nothing else of its name is started in its place.
void note_unreadable_program(const std::string& path);

// Wine could not run the Windows program `program` (as the player finds it) on the first menu
// run: it ended within a second with `status`, and, where `window_known`, before any window.
// `wine_lines` are its last error lines, `prefix` the Wine prefix the
// children run in (none without a HOME), `root` the install root.
void note_wine_failed(const std::string& program, int status, bool window_known,
                      const std::vector<std::string>& wine_lines,
                      const std::optional<std::string>& prefix, const std::string& root);

// The spinning-loop guard ended the launch loop: `programs` kept ending at once in `dir`
// (the first words of their command lines, joined by " and ").
void note_spinning_loop(const std::string& programs, const std::string& dir);

// Shows the box of a setting that can't be used, at once: `name` ("[Wine] Desktop") stands on
// line `line` of `file` as `text` ("Desktop=1024x768x"), and `why` says what is wrong with
// it, as the end of a sentence that begins with `subject` (its value, or the name of a
// variable); `more` settings besides it can't be used either. No program of the game is
// started in such a session.
void show_bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                          const std::string& text, const std::string& subject,
                          const PlayerText& why, std::size_t more);

// The title and the lines of that box.
BoxText bad_setting_box(const std::string& name, const std::string& file, std::size_t line,
                        const std::string& text, const std::string& subject, const PlayerText& why,
                        std::size_t more);

} // namespace platform::posix
