/*
 * Builds one log line by ruling out cases in turn: no prefix, a path that isn't there, an
 * objection from why_not_players_prefix(), and last what system.reg says. The first case that
 * holds returns its text, so system.reg is opened only after the others have passed. The helpers
 * give just the words after the prefix's name.
 */
#include "wine_prefix.h"

#include "line_stream.h"
#include "owned_descriptor.h"
#include "players_prefix.h"
#include "whole_file.h"
#include "wine_registry_format.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// The options come first in a hive; a line longer than this is no option line.
constexpr std::size_t OPTION_LINE_BYTES = 4096;

std::string architecture(const wine_registry::ArchOption& option) {
    const std::string named =
        option.arch == wine_registry::Arch::win64 ? "win64 (64-bit)" : "win32 (32-bit)";
    // Without #arch the value is the win32 default, so the text says what it rests on.
    return option.named ? named : named + ", as its system.reg names no architecture";
}

// What the prefix's system.reg says of its Windows, or why it says nothing.
std::string system_reg_architecture(const std::string& prefix) {
    const OwnedDescriptor fd = open_for_reading(prefix + "/system.reg");
    if (!fd.is_open()) {
        // Relies on errno as the failed open left it: no call that may change it can go in
        // between.
        return errno == ENOENT
                   ? std::string("no prefix yet (no system.reg in it)")
                   : "its system.reg can't be opened (" + std::string(std::strerror(errno)) + ")";
    }
    FileLines lines(fd.get(), static_cast<std::size_t>(-1), OPTION_LINE_BYTES, OPTION_LINE_BYTES);
    const std::optional<wine_registry::ArchOption> option = wine_registry::parse_arch(lines);
    // Comes before the test of `option`, so that this more exact reason wins where both hold.
    if (lines.status() == FileRead::not_regular) {
        return "its system.reg is not a regular file";
    }
    if (!option) {
        return "its system.reg is not a Wine registry file";
    }
    return architecture(*option);
}

} // namespace

std::string wine_prefix_line(const std::optional<std::string>& prefix,
                             const std::string& why_none) {
    if (!prefix) {
        return "Wine prefix: none, as " + why_none;
    }
    const std::string named = "Wine prefix \"" + *prefix + "\": ";
    struct stat info {};
    // stat() follows links, so a link to a missing folder counts as no prefix yet; other errors go
    // on to the checks below.
    if (::stat(prefix->c_str(), &info) != 0 && errno == ENOENT) {
        return named + "no prefix yet (made at the first Windows program)";
    }
    if (const std::optional<std::string> why = why_not_players_prefix(*prefix)) {
        return named + *why;
    }
    return named + system_reg_architecture(*prefix);
}

} // namespace platform::posix
