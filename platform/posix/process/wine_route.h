// Windows programs on Linux: started through Wine, with the arguments the Windows build
// gives them, and a notice for the player where no Wine can be found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct Settings;

// The Wine program of the settings in effect (see in_effect): the one named by Program
// (RERAZOZ_WINE when that is set and not empty, else [Wine] Program, "~/" the player's home),
// else "wine" along PATH. A name holding a slash is a path (a relative one from the current
// directory, the base directory where children start); any other is looked up along PATH,
// as a shell would, with no search of the current directory first. Nothing when the name
// gives no regular file that the launcher may execute.
std::optional<std::string> find_wine(const Settings& in_effect);

// find_wine of this session's settings in effect.
std::optional<std::string> find_wine();

// True when `locale` (a value of LC_ALL, LC_CTYPE or LANG, such as "en_US.UTF-8" or
// "C.utf8") names the UTF-8 character set.
bool locale_is_utf8(std::string_view locale);

// The locale that Wine will take its character set from: the first that is set and not
// empty of LC_ALL, LC_CTYPE and LANG, as the C library picks it; "" when none is.
std::string child_locale();

// The argv that starts the Windows program `program` through `wine`: Wine, the program,
// then every word of the command line after the first. Wine joins the words into the
// program's command line again, quoting each as the C runtime's rules need, so the program's
// argv gets these words.
//
// Wine reads the words in the locale's character set and hands them to the program in its
// ANSI code page. The launcher's text is Windows-1252, as on Windows; in a UTF-8 locale
// (`utf8`), words with bytes above 127 are therefore passed in UTF-8, so that they reach the
// program as the bytes the Windows build gives it. Otherwise they pass as they are.
std::vector<std::string> wine_argv(const std::string& wine, const std::string& program,
                                   const std::vector<std::string>& words, bool utf8);

// A program file as the player finds it: `path` whole, a relative one from the current
// directory.
std::string shown_path(const std::string& path);

// The trace line of a Windows program started through Wine, when the trace is on.
void trace_windows_start(const std::string& program, const std::string& wine);

// Tells the player that `program`, a Windows program, can't be started because no Wine was
// found: one line on standard error every time, and a message box where a display exists,
// at most once in the launcher's run.
void report_missing_wine(const std::string& program);

// The same, for a Wine program that was found at `wine` but could not be started, with the
// error number `error` of the failure: a script without "#!", a wrapper whose interpreter is
// missing, a file of another machine.
void report_failed_wine(const std::string& program, const std::string& wine, int error);

// Tells the player, on standard error every time, that `program` starts as a Windows program
// but can't be loaded (see ProgramContent::damaged_windows), so nothing is started for it.
void report_damaged_program(const std::string& program);

// Tells the player, on standard error every time, that `program`, a file named as a Windows
// program, is no program (see ProgramKind::not_a_program), so nothing is started for it.
void report_not_a_program(const std::string& program);

// Tells the player, on standard error every time, that `program`, a file named as a Windows
// program, can't be read by them (see ProgramKind::unreadable_windows), so nothing is started
// for it, and with why the system refused it.
void report_unreadable_program(const std::string& program);

} // namespace platform::posix
