// The profile (INI) engine of the Linux platform: reads and writes profile files in the Windows
// initialization-file format exactly as GetPrivateProfileStringA, GetPrivateProfileIntA and
// WritePrivateProfileStringA do, on native paths. Text passed in and out is ANSI (Windows-1252);
// files may be ANSI, UTF-8 with a byte-order mark or UTF-16 (either byte order, with its mark).
//
// Reads and writes come in two layers: pure functions over a file's bytes held in memory (for
// tests and fuzzers), and the same operations on files, which read the file once per call and
// cache nothing, so that each call sees what another program wrote just before.
//
// Unlike Windows, which rewrites the whole file, a write changes one place of the file and keeps
// every other byte as it was. A null section, key or value is never accepted: a read then gives
// the default, a write is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace profile_engine {

// `size` as in GetPrivateProfileStringA: a value read is cut to `size - 1` bytes (and a quoted
// one may lose one more, as on Windows). NO_LIMIT asks for the whole value.
inline constexpr std::size_t NO_LIMIT = static_cast<std::size_t>(-1);

// ---- In memory ---------------------------------------------------------------------------

// The value of `key` in `section` of a file with these bytes, or the default (trailing spaces
// removed) when the section or the key is missing, the key has no '=', or `section` or `key`
// is null. Empty bytes stand for an empty file as well as a missing file in an existing
// directory: Windows treats the two alike.
std::string read_string(std::string_view content, const char* section, const char* key,
                        const char* default_value, std::size_t size);

// The value read as a number, as GetPrivateProfileIntA does: the default when the value reads
// as empty, otherwise an optional sign, a "0x", "0o" or "0b" prefix and the digits up to the
// first other character (0 when there are none), modulo 2^32.
unsigned read_int(std::string_view content, const char* section, const char* key,
                  int default_value);

// What a read gives when the file can't be opened at all (a directory, a FIFO, no permission,
// a missing directory): the default, trailing spaces removed, cut to `size - 1` bytes.
std::string unopened_default(const char* default_value, std::size_t size);

// A change of a file's bytes: `removed` bytes at `offset` give way to `inserted`.
struct Splice {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string inserted;
};

enum class WriteOutcome {
    unchanged, // the key already holds the value; nothing is to be written
    changed,   // `splice` turns the old bytes into the new ones
    refused,   // the write can't be expressed in the file (see plan_write); nothing changes
};

// Plans the write of `value` to `key` in `section` of a file with these bytes (empty for a new
// file), as WritePrivateProfileStringA does: the value of the first matching key is replaced
// where it stands; a missing key goes after the last line of the first section of that name; a
// missing section goes at the end of the file; a new file gets "[section]\r\nkey=value\r\n".
// Names are trimmed, and so is the value: Windows drops its leading white space on writing and
// its trailing white space on reading. New text takes the file's encoding and line breaks.
//
// Refused: a null argument; a line break within a trimmed name, or anywhere in the value after
// its leading white space; a key holding '='; a key that begins with '[' on a line that holds
// a ']' (the line would read as a section header); a write that would begin a file without a
// byte-order mark with one (the whole file would read in another encoding). Windows writes
// these as they come and so damages the file; here the file stays as it was.
WriteOutcome plan_write(std::string_view content, const char* section, const char* key,
                        const char* value, Splice& splice);

// The bytes after a splice.
std::string apply_splice(std::string_view content, const Splice& splice);

// ---- Files -------------------------------------------------------------------------------

// The bytes of the file at `file` (a native path), read once, for several reads of one
// moment of the file: true with the bytes (none for a missing file in an existing directory),
// or false when the file can't be opened or held in memory, or is no regular file.
bool read_file(const std::string& file, std::string& content);

// read_string on the file at `file` (a native path). A missing file reads as an empty one; a
// file that can't be opened, or is no regular file, gives unopened_default.
std::string get_string(const std::string& file, const char* section, const char* key,
                       const char* default_value, std::size_t size);

// read_int on the file at `file`; the default when the file can't be read.
unsigned get_int(const std::string& file, const char* section, const char* key, int default_value);

// Writes the key into the file at `file`, creating the file (not its directory) when missing.
// Where a new version can stand for the old file (the writer may make a file in its directory
// and give it the old file's owner, group, mode and extended attributes, and the file has one
// name), it is written to a new file in the same directory, flushed to disk and renamed over
// the old one: the file is then always either the old version or the new one, whole. Where it
// can't (another owner and no privilege to keep it, a group the writer isn't a member of,
// attributes that can't be copied, several names, a directory the writer may not write), the
// old file itself is written as Windows writes it: the whole new content from the start, the
// file cut to it, flushed. Either way everyone who could write the file before still can.
//
// A symbolic link in place of the file or of the directory that holds it is followed, unless
// it lies in a directory that others than its owner may write and belongs neither to the
// writer nor to the directory's owner (it may have been put there to turn the write onto
// another file of the writer's). The directory is opened once, and every step of the write
// acts on it through that descriptor, so a directory swapped in meanwhile is never written. A
// file without any write bit is written by no one, not even a privileged writer, as the
// read-only attribute on Windows. Returns false, with the file as it was, when the write was
// refused, when the file is no regular file, can't be read or written, or when anything on
// the way fails.
bool set_string(const std::string& file, const char* section, const char* key, const char* value);

// Why a write failed, as far as a caller tells it apart.
enum class WriteFailure {
    none,         // the write went through (or there was nothing to change)
    foreign_link, // a symbolic link belongs to another user, in a directory others may write
    failed,       // any other reason of set_string
};

// set_string, with the reason of a failure in `failure`.
bool set_string(const std::string& file, const char* section, const char* key, const char* value,
                WriteFailure& failure);

} // namespace profile_engine
