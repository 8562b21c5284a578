// The text format that the Windows registry editor exports, read into memory.
//
// A file starts with the header "Windows Registry Editor Version 5.00" or "REGEDIT4" and
// holds key lines `[HKEY_LOCAL_MACHINE\Software\...]`, each followed by its value lines
// (`"Name"="text"`, `@="text"` for the default value, `"Name"=dword:...`, `hex:...`,
// `hex(N):...`). Files in UTF-16LE with a byte-order mark (as the editor's version 5 writes
// them) are turned into UTF-8; so are 8-bit files with a UTF-8 mark, which is dropped.
//
// The parser is a pure function of the file's bytes and accepts any bytes: a line it does
// not understand is ignored, and the rest of the file still counts.
#pragma once

#include "registry_value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix::registry_editor {

struct Key {
    std::string path; // as written on its first key line
    // By the value name folded to lower case (value names ignore case, like key paths).
    std::map<std::string, Value> values;
};

struct File {
    // By the key path folded to lower case.
    std::map<std::string, Key> keys;
};

// Parses a whole registry file. Returns nothing when the bytes don't begin (after an
// optional byte-order mark and blank lines) with one of the two headers.
//
// Line by line, as the registry editor imports them:
// - blank lines and lines starting with ';' are skipped; leading blanks are ignored;
// - `[path]` opens the key (a key named again gets its values merged, later ones win);
//   `[-path]` deletes the key and all keys below it, and its value lines are ignored;
// - `"name"=` or `@=` followed by a quoted string (escapes `\\` and `\"`; a backslash
//   before any other character stays as it is), `dword:` with 1 to 8 hex digits, `hex:` or
//   `hex(N):` data (N: 1 to 8 hex digits, the value's type), or `-` (which deletes the
//   value). Hex data is bytes of 1 or 2 hex digits separated by commas, blanks allowed
//   around them; a line of it that ends in a backslash goes on in the next line, whatever
//   that line holds.
// - A quoted string is a REG_SZ with its NUL. `hex(1):` (REG_SZ) and `hex(2):`
//   (REG_EXPAND_SZ) data is the string's stored bytes: UTF-16LE under the version 5 header,
//   8-bit text under REGEDIT4; it has a NUL only where the bytes end in one.
// Ignored as malformed: a value line before any key, an unterminated string or name,
// text after a closing quote, data of none of the forms above, a key line without ']', a
// line holding a NUL character (or hex data going on into one), and any other line.
std::optional<File> parse(std::string_view bytes);

// The key whose path equals `path` without regard to ASCII case, or null.
const Key* find_key(const File& file, std::string_view path);

// The value of `key` named `name` without regard to ASCII case ("" for the default
// value), or null.
const Value* find_value(const Key& key, std::string_view name);

} // namespace platform::posix::registry_editor
