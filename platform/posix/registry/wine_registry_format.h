// The text format in which Wine keeps a prefix's registry (system.reg, user.reg), read line by
// line.
//
// A file holds, line by line:
//   WINE REGISTRY Version 2                      the first line, exactly
//   ;; All keys relative to REGISTRY\\Machine    comments start with ';'
//   #arch=win32 (or win64)                        options before the first key
//   [Software\\Zadorive\\Rerazoz] 1700000000      a key, then its time stamp (seconds)
//   #time=1da0b4c34c2d5e6                         options of that key: #time, #class, #link
//   "Target"="C:\\Games\\Rerazoz"                 its values, `@=` for the default value
// Key paths are relative to the file's hive and escaped like strings, so the separator
// is written "\\". Value data: "text" (REG_SZ), str:"text" (REG_SZ), str(2):"text"
// (REG_EXPAND_SZ), str(7):"text" (REG_MULTI_SZ), dword:NNNNNNNN, hex:bytes (REG_BINARY),
// hex(N):bytes (type N; Wine writes a string without its NUL this way). Hex bytes are
// separated by commas, and a line of them ending in a backslash goes on in the next line.
// Escapes in strings, names and paths: \a \b \e \f \n \r \t \v, \xH to \xHHHH (one UTF-16
// unit; non-ASCII text is always written so), \O to \OOO in octal, and a backslash before
// any other character stands for that character.
//
// The parser reads as Wine's server loads the file: a line it can't read is passed over,
// and the rest of the file still counts. It is a pure function of the bytes and accepts
// any bytes; all text comes out as UTF-8. It holds one line at a time: a hive of hundreds of
// megabytes costs what the keys it keeps cost, and no more.
#pragma once

#include "line_stream.h"
#include "registry_value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix::wine_registry {

// Which Windows a prefix is: a 32-bit one, or a 64-bit one with a 32-bit view of its own.
enum class Arch { win32, win64 };

struct Key {
    std::string path; // as on its first key line, unescaped, one backslash between names
    bool link{false}; // a link to another key (#link), which Wine follows when it opens one
    // By the value name folded to lower case (value names ignore case, like key paths).
    std::map<std::string, Value> values;
};

struct Hive {
    // A file without #arch is a 32-bit prefix's, as Wine takes it.
    Arch arch{Arch::win32};
    // By the key path folded to lower case. Every key a key line names is here, and so is
    // each key above it, as Wine makes them when it loads the file.
    std::map<std::string, Key> keys;
};

// Parses a whole registry file, given line by line. Returns nothing when the first line is not the
// header, or when an #arch option names another architecture than win32 or win64 or a second one
// that differs from the first (Wine refuses such a file).
//
// Line by line, after blanks at its start; each line ends at its first NUL, if any:
// - empty lines and lines starting with ';' are skipped;
// - `[path]` opens the key (repeated and trailing separators are dropped; a path that
//   starts with a separator can't be read, and neither can one without its ']'); what
//   follows the ']' is not looked at; a key named again gets its values merged;
// - `#` lines are options: #arch=... before the first key, #link for a key, others ignored;
// - `"name"=` or `@=` (blanks around '=') and the data: a value of a known form replaces
//   any value of that name; data of no known form (an unknown type tag, a string without
//   its closing quote, a hex byte above ff, hex data going on past the end of the file)
//   leaves a value of type REG_NONE with no data, as Wine does. Text after a closing quote
//   is ignored. A value line with a name that can't be read, or before any readable key
//   line, is passed over.
// Bytes above 127 outside an escape, which Wine never writes, stand for the UTF-16 unit of
// the same number (as Latin-1 would have it).
//
// `keys_with_values`, when not empty, names the only keys (ASCII case ignored) that are
// kept with their values, with the keys above them (for their options): a prefix's hive
// holds every program's keys, and keeping them all would cost the launcher's start-up tens
// of milliseconds. The lines of every other key are passed over, with the lines their hex
// data goes on in, as reading them would take them.
std::optional<Hive> parse(LineSource& lines, const std::vector<std::string>& keys_with_values = {});

// The same on a whole file's bytes in memory.
std::optional<Hive> parse(std::string_view bytes,
                          const std::vector<std::string>& keys_with_values = {});

// What the options before the first key say of the file's Windows, as parse() reads them:
// `named` false for a file without #arch, which is a 32-bit prefix's. Reads no further than
// the first key line that can be read, so a hive of any size costs a few lines. Nothing where
// parse() refuses those lines: no header, or an #arch that names another architecture or
// differs from an earlier one.
struct ArchOption {
    Arch arch{Arch::win32};
    bool named{false};
};
std::optional<ArchOption> parse_arch(LineSource& lines);

// The key whose path equals `path` without regard to ASCII case, or null.
const Key* find_key(const Hive& hive, std::string_view path);

// The value of `key` named `name` without regard to ASCII case ("" for the default value),
// or null.
const Value* find_value(const Key& key, std::string_view name);

} // namespace platform::posix::wine_registry
