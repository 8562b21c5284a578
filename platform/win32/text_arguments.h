// Launcher text on its way into an ANSI Win32 call.
#pragma once

#include <string>

namespace platform::win32 {

// True when `text` can be passed as a C string without losing anything: a NUL byte
// inside it would silently cut the text short and name another file or program.
inline bool passes_as_c_string(const std::string& text) {
    return text.find('\0') == std::string::npos;
}

} // namespace platform::win32
