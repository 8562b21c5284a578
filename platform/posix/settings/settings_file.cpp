/*
 * Reads one settings file whole, or says why it is left out. The name is looked at first, then
 * opened, and the size, kind, owner and mode are judged on the open descriptor, so the verdict is
 * about the file that was read even if the name has come to lead to another meanwhile. The content
 * is handed over only with SettingsRead::read; the other results leave it empty.
 */
#include "settings_file.h"

#include "whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Why a regular file's owner or mode rules it out; empty when they don't.
std::string why_not_trusted(const struct stat& info, bool machine) {
    const bool own = info.st_uid == ::geteuid();
    if (machine && info.st_uid != 0) {
        return "it belongs to another user than root";
    }
    // The player's layer may belong to root as well as to the player.
    if (!machine && !own && info.st_uid != 0) {
        return "it belongs to another user";
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        return "every user may write it";
    }
    // With the player as owner, mode 0664 passes for the player's file. The same mode is refused
    // for the machine's file, and for a player's file that root owns, since there the group is not
    // one the player set.
    if ((info.st_mode & S_IWGRP) != 0 && (machine || !own)) {
        return "its group may write it";
    }
    return "";
}

} // namespace

SettingsRead read_settings_file(const SettingsFile& file, std::string& content,
                                std::string& problem) {
    content.clear();
    struct stat named {};
    if (::stat(file.path.c_str(), &named) != 0) {
        // ENOTDIR means that a part of the path is no directory, for example a plain file at
        // ~/.config; no settings file can be there, so it counts as missing and gets no remark.
        if (errno == ENOENT || errno == ENOTDIR) {
            return SettingsRead::missing;
        }
        problem = "it can't be looked at (" + std::string(std::strerror(errno)) + ")";
        return SettingsRead::left_out;
    }
    // Looked at before it is opened: opening a device can do something, and a FIFO waits.
    if (!S_ISREG(named.st_mode)) {
        problem = "it is " + kind_of(named.st_mode);
        return SettingsRead::left_out;
    }
    const OwnedDescriptor fd = open_for_reading(file.path);
    if (!fd.is_open()) {
        problem = "it can't be opened (" + std::string(std::strerror(errno)) + ")";
        return SettingsRead::left_out;
    }
    struct stat info {};
    const FileRead result = read_regular_descriptor(fd.get(), content, info, MAX_SETTINGS_BYTES);
    if (result != FileRead::read) {
        problem = result == FileRead::too_large     ? "it is larger than 64 KB"
                  : result == FileRead::not_regular ? "it is " + kind_of(info.st_mode)
                                                    : "it can't be read";
        // The read may have stored something before it failed.
        content.clear();
        return SettingsRead::left_out;
    }
    // An empty reason is also what clears the caller's problem on success.
    problem = why_not_trusted(info, file.machine);
    if (!problem.empty()) {
        content.clear();
        return SettingsRead::left_out;
    }
    return SettingsRead::read;
}

} // namespace platform::posix
