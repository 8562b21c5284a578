// The last words of a child, kept for the box that tells the player why Wine could not run the
// game: its last error lines as Wine writes them, and whether Wine told of a crash.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// True for a line in which Wine tells of a failure: one of its debug lines of the class "err"
// ("0024:err:module:import_dll Library KERNEL32.dll ... not found", led by as many
// "timestamp:", "pid:" and "thread:" fields as WINEDEBUG asks for), one of its loader's own
// ("wine: could not load kernel32.dll, status c0000135"), or a line that names its 32-bit part
// ("it looks like wine32 is missing, you should install it.", as Debian's wine says it).
bool is_wine_error_line(std::string_view line);

// True for a line in which Wine tells that the program itself crashed ("wine: Unhandled page
// fault on write access to 00000000 at address 004015C0 ...", or its debugger's "Unhandled
// exception: ..."): Wine did run it.
bool is_wine_crash_line(std::string_view line);

class OutputMemory {
  public:
    static constexpr std::size_t LINES = 4;
    // What is kept of a line: enough for a box, which wraps it.
    static constexpr std::size_t LINE_LIMIT = 240;

    void take(std::string_view line);
    void forget();

    // The last error lines, oldest first; none where Wine told of no failure.
    std::vector<std::string> lines() const;
    // True once a crash line was taken.
    bool crashed() const { return crashed_; }

  private:
    std::array<std::string, LINES> errors_;
    std::size_t taken_ = 0;
    bool crashed_ = false;
};

} // namespace platform::posix
