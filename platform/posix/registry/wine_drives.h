// Where a Windows path of a Wine prefix lies on Linux: the prefix's drive links.
//
// A prefix names each drive it has by a symbolic link in its folder dosdevices, the letter
// in lower case with its colon: "c:" to "../drive_c", "z:" to "/", and any other a player
// made ("d:" to a CD's mount point). A link that leads to no directory is a drive that
// isn't there, as Wine lists drives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// Why a Windows path lies on no drive of a prefix.
enum class DriveMiss {
    no_drive_letter, // not "X:" followed by nothing or a separator: relative, "\Games", UNC
    no_such_drive,   // the prefix has no link for that letter
    leads_nowhere,   // the letter's link leads to no directory
};

// True when `windows_path` is a full path on a drive: "X:" followed by nothing or a
// separator, X a letter in either case.
bool names_a_drive(std::string_view windows_path);

// The Linux path of `windows_path`, "C:" or "C:\" followed by names (backslashes or
// slashes between them), through the drive links of the prefix at `prefix`: the drive's
// directory with every link in it resolved, then the names with '/' between them (the
// launcher matches their case later, as it does for every path). The names are first
// resolved as Windows resolves a full path: runs of separators count as one, "." names
// nothing and ".." the name before it, never going above the drive's root
// ("C:\..\tmp" is "C:\tmp"); a separator at the end stays. Nothing for a path without a
// drive letter (relative, "\Games", a UNC path "\\server\share"), for one relative to a
// drive's current directory ("C:Games"), and for a drive the prefix does not have; `miss`,
// when given, then tells which.
std::optional<std::string> wine_drive_path(const std::string& prefix, std::string_view windows_path,
                                           DriveMiss* miss = nullptr);

} // namespace platform::posix
