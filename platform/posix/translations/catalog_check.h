// Whether a message catalog (a GNU .mo file) is one that the C library's gettext can read
// without harm. glibc takes a catalog's offsets, lengths and hash table as they stand: a
// damaged file with the right magic number makes it read outside the file or probe its hash
// table for ever, and a plural formula that divides by zero raises SIGFPE. A catalog is handed
// to it only once this check has passed.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::posix {

// The largest catalog taken; the launcher's are a few dozen kilobytes.
inline constexpr std::size_t MAX_CATALOG_BYTES = 4 * 1024 * 1024;

// True when `bytes` is a catalog of format revision 0 in either byte order whose every string
// lies inside it and ends in a NUL, whose hash table (if any) lies inside it, has a prime size
// and an empty slot and names only strings it has, and whose header's plural formula (if any)
// divides only by constants other than zero. msgfmt writes every catalog it makes so.
bool catalog_is_sound(std::string_view bytes);

} // namespace platform::posix
