// Finding the program file that the first word of a command line names, the way
// CreateProcessA finds it on Windows, among the files of a Linux system: native programs,
// and Windows programs copied or installed with their Windows names.
#pragma once

#include "command_path.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// True when a search for `name` also takes `name` + ".exe": CreateProcessA appends ".exe"
// to a file name without an extension, and takes one that has an extension, ends in a dot or
// holds a path as it stands. So: a name with no dot, no slash and no backslash.
bool also_names_exe(std::string_view name);

enum class ProgramKind {
    native,  // a regular file that the launcher may execute
    windows, // a Windows program (its content says so), whatever its mode bits
    // A file that starts as a Windows program ("MZ") but can't be one that loads, whatever its
    // mode bits: offered all the same, so that its start fails there and the search ends, as
    // CreateProcessA fails on it with a bad-format error and looks no further.
    damaged_windows,
    // A regular file named as a Windows program (NAME.exe) that the launcher can't read (no
    // read permission, another user's private file): what it is can't be told, so it can't be
    // started. Offered all the same, so that the search ends there: CreateProcessA ends its
    // search at the first file that exists, and fails on one that it can't open.
    unreadable_windows,
    // A regular file named as a Windows program (NAME.exe) that is no program at all, whatever
    // its mode bits: neither a Windows program nor a native one (ELF, "#!"), such as the empty
    // or text file a failed copy leaves. Offered all the same, so that the search ends there:
    // CreateProcessA fails on it with a bad-format error and looks no further.
    not_a_program,
};

struct ProgramFile {
    std::string path; // from the current directory: "./NAME" for one found there
    ProgramKind kind;
    // The same file with its name spelled as the search spelled it (the command line's word,
    // ".exe" added where the search added it), where that spelling can only mean this file:
    // its directory holds no other entry of that name in another case. Otherwise `path`. Wine
    // takes a name in any case and shows the program the spelling it was given.
    std::string spelled_path;
};

// True when the file name in `path` ends in ".exe", in any case: the name a Windows program
// has on Windows media, and the only one that CreateProcessA takes for a program name without
// a path or an extension.
bool names_windows_program(std::string_view path);

// What a regular file at `path` is as a program, for the search and for the start that tries a
// file before any search, by its content first and its name second:
//   - "MZ": a Windows program (`windows`) or a damaged one (`damaged_windows`), whatever its
//     name and mode bits;
//   - ELF or "#!": `native` where the launcher may execute it, whatever its name (a player's
//     native mymenu.exe keeps the rules of every native program); otherwise none;
//   - anything else (empty, text, data): named NAME.exe, `not_a_program`, whatever its mode
//     bits (a vfat or NTFS mount gives every file execute bits); otherwise `native` where the
//     launcher may execute it (the start then finds out whether the system can), else none;
//   - unreadable: named NAME.exe, `unreadable_windows`; otherwise `native` where the launcher
//     may execute it, as a native program may be executable without being readable.
// False when it is none of the kinds (missing, not a regular file, none as above).
bool classify_program_file(const std::string& path, ProgramKind& kind);

// Offers each program file that `name` (the first word of a command line) can mean to
// `offer`, in the search's order, until `offer` returns true; returns whether one did.
//
// A name holding a slash or a backslash is a path from the current directory, mapped onto
// the file system without regard to ASCII case; it is the only file offered. Any other name
// is sought in the current directory, then in each directory of PATH. In each directory the
// search offers, in this order:
//   1. NAME exactly as written, then NAME in other ASCII case (byte-wise order);
//   2. where also_names_exe(NAME), NAME.exe exactly, then in other case (byte-wise order).
// A native NAME comes first: it is what the start tries before any search (one check of
// "./NAME", no directory read), so both ways find the same file; a file named exactly as the
// command line names it is the closer match, put there to be used (a native port, or a
// player's wrapper around the Windows program); and an install copied from Windows has no
// file without an extension to prefer, so it gets NAME.exe as on Windows. Since the
// directories come first, a NAME.exe in the current directory wins over a NAME along PATH,
// as on Windows.
//
// `offer` returns false to pass a file over (one whose start failed), and the search goes
// on with the next: a native file that can't be executed after all (a data file with
// execute bits on a vfat mount) hides no NAME.exe beside it. A file of one of the Windows
// kinds above is never passed over: its start fails, and the search ends there, so that no
// program further along PATH (anyone's `mymenu`) runs in the place of the game's own.
bool search_program(const std::string& name, const std::function<bool(const ProgramFile&)>& offer);

} // namespace platform::posix
