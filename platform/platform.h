// The operations the launcher's core needs from the operating system.
//
// Every function here exists on every platform: platform/win32/ provides them on the real
// ANSI Win32 API, platform/posix/ provides them on Linux, and tests/support/ has a recording
// stand-in. CMake links exactly one of them. The core includes no system header of its own.
//
// Paths passed in are the launcher's own text, in the Windows form that its path table
// builds (backslashes); each platform maps them onto its file system where they meet it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The calling convention of a window procedure: stdcall on 32-bit Windows, the default
// elsewhere. Deciding it here keeps <windows.h> out of the core.
#if defined(_WIN32) && defined(__i386__)
#define RRZ_WINDOW_CALLBACK __attribute__((stdcall))
#else
#define RRZ_WINDOW_CALLBACK
#endif

namespace platform {

// ---- Registry: the machine-wide install key, read only -------------------------------

// An open install key; each platform defines what it holds.
struct InstallKey;

// Opens HKEY_LOCAL_MACHINE\Software\Zadorive\Rerazoz for reading (KEY_READ).
// Returns null when the key can't be opened (missing, unreadable, no store at all).
InstallKey* open_install_key();

// What read_install_string found.
enum class InstallValue {
    usable,      // `value` holds the string
    unusable,    // missing, not a string, without its terminating NUL, or too long
    unreachable, // a usable string that names no place on this system: on Linux, a Windows
                 // path from a Wine prefix that lies on none of the prefix's drives
};

// Reads the string value `name` of an open key into `value`, given a buffer of
// `buffer_size` bytes as RegQueryValueExA would be. Unless the answer is `usable`, `value` is
// left empty: the value is missing, is not a string, has no terminating NUL, or does not fit
// (with its NUL) in `buffer_size` bytes, or it leads nowhere here.
InstallValue read_install_string(InstallKey* key, const char* name, std::size_t buffer_size,
                                 std::string& value);

// Closes a key that open_install_key returned; null is accepted and ignored.
void close_install_key(InstallKey* key);

// Shows the one message the launcher has: modal, no owner window, one OK button.
// Returns once the user has dismissed it (or at once where no display exists).
void show_alarm_box(const char* text, const char* caption);

// ---- What the player is told when a session could not play ----------------------------

// What stopped the launch loop from playing, as only the loop can tell it.
enum class LoopFault {
    menu_not_started,   // the loop's first run of the menu program could not start it
    menu_ended_at_once, // that run started it, and it ended as quickly as the spinning-loop
                        // guard counts a child that ended at once: the platform may know why
    spinning,           // the spinning-loop guard ended the loop
    setup_not_started,  // the graphics set-up could not start the set-up program
};

// Notes `fault` for the player: `programs` names the programs concerned, by the first word of
// their command lines ("mymenu"; for the guard, each that kept ending at once, joined by
// " and "). On Linux the player is told at the session's end, in a box where a display exists;
// Windows says nothing of it.
void note_loop_fault(LoopFault fault, const std::string& programs);

// ---- Current directory and files ------------------------------------------------------

// The process's current directory, in the platform's own form, whole.
std::string get_current_dir();

// True when `dir`, the current directory that the launcher would take as the install root for
// want of one from the registry, is no place to take a game from, as another user could have
// left programs and profile files there for the launcher to run and read as the player's: it
// belongs to a user who is neither the player nor root (for root, to anyone but root), every
// user may write it (sticky or not, the player's own too: a tmpfs of the player's with mode
// 1777), or an ACL entry lets another user or a named group write it. A directory that only
// its owning group may write besides its owner (an install players share) is not. False
// wherever it can't be looked at, and always on Windows, whose directories keep their access
// in ACLs. On Linux the directory looked at is held open for set_current_dir.
bool dir_open_to_other_users(const std::string& dir);

// Makes `dir` the current directory. Returns false when that failed. On Linux an absolute
// `dir` is held open from the first time it is entered (or looked at): every later call enters
// that same directory, wherever it has been moved, and fails once it has been removed; on
// Windows a process's current directory can't be renamed or removed.
bool set_current_dir(const std::string& dir);

// True when `path` opens read-only (binary); the handle is closed at once, nothing read.
bool file_opens_for_reading(const std::string& path);

// A text that stays the same as long as the file at `path` is left as it is, and changes when
// it is written, replaced, removed or created (its identity, size and times of change); empty
// when there is no file to look at. Only ever compared with an earlier answer for that path.
std::string file_fingerprint(const std::string& path);

// Milliseconds on a clock that never goes back, counted from an arbitrary start. On Windows it
// is the 32-bit tick that Windows XP has too, extended by the wraps seen between calls: two
// calls more than 49.7 days apart may read short by whole wraps, never backwards.
std::uint64_t monotonic_milliseconds();

// ---- Processes ------------------------------------------------------------------------

// Starts the program named by the first word of `command_line` in the current directory,
// with the launcher's environment and no inherited handles, and waits without time-out
// for that one process to end. Returns false when it could not be started; otherwise
// true, with the child's exit status in `exit_status` (the status is only ever traced).
// On Windows the thread's window messages are answered while it waits; WM_QUIT is dropped.
bool start_process_and_wait(const std::string& command_line, int& exit_status);

// ---- Profile (INI) files ----------------------------------------------------------------

// `size` as in GetPrivateProfileStringA: the value read is cut to `size - 1` bytes.
// PROFILE_NO_LIMIT asks for the whole value.
inline constexpr std::size_t PROFILE_NO_LIMIT = static_cast<std::size_t>(-1);

// GetPrivateProfileStringA: the value of `key` in `section` of `file`, or the default
// when the file, the section or the key is missing.
std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file);

// GetPrivateProfileIntA: the value as a number (modulo 2^32), the default when missing.
unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file);

// WritePrivateProfileStringA: sets the key, creating key, section and file as needed.
// Returns false when the write failed; the file is then as it was.
bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file);

// Reads of `file` made between begin_profile_snapshot(file) and end_profile_snapshot() may
// all answer from one reading of the file, taken at the first of them. The caller brackets
// only reads between which nothing it must see can change the file: no child runs and the
// launcher writes nothing there (a write all the same sends the next read to the file again,
// so it sees the write). Windows calls its profile API for every read; Linux reads the file
// once instead of once per key. One bracket at a time; begin ends any earlier one.
void begin_profile_snapshot(const std::string& file);
void end_profile_snapshot();

// The bracket above as a scope: the snapshot begins with the object and ends when it goes, on
// every way out of the scope, so no later read can answer from a stale copy.
class ProfileSnapshot {
  public:
    explicit ProfileSnapshot(const std::string& file) { begin_profile_snapshot(file); }
    ~ProfileSnapshot() { end_profile_snapshot(); }
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;
};

// ---- Trace ----------------------------------------------------------------------------

// True when trace lines are wanted: the player asked for a trace (environment variable
// RERAZOZ_TRACE set) or, on Linux, the session log takes them.
bool trace_enabled();

// Writes one trace line: on Linux to the session log, and to standard error when the player
// asked for the trace; OutputDebugStringA on Windows.
void write_trace_line(const std::string& line);

// A launcher path as the trace shows it: the name of the file it means on this system, so a
// line never mixes the system's separators with the launcher's. Windows keeps it as it is;
// Linux gives the mapped path (slashes, names in the case found on disk).
std::string traced_path(const std::string& path);

// Writes one line that the player sees whether or not the trace is on: standard error and the
// session log on Linux; on Windows the process's standard error where it has one, else the debug
// output. A failed write (standard error closed, or a pipe whose reader has gone) is ignored and
// never ends the launcher.
void write_notice_line(const std::string& line);

// ---- Window services --------------------------------------------------------------------

using InstanceHandle = void*;
using IconHandle = void*;
using CursorHandle = void*;
using BrushHandle = void*;
using WindowHandle = void*;
using WindowProc = std::intptr_t(RRZ_WINDOW_CALLBACK*)(WindowHandle window, unsigned message,
                                                       std::uintptr_t word_param,
                                                       std::intptr_t long_param);

// Field for field a WNDCLASSA.
struct WindowClass {
    unsigned style;
    WindowProc window_proc;
    int class_extra;
    int window_extra;
    InstanceHandle instance;
    IconHandle icon;
    CursorHandle cursor;
    BrushHandle background;
    const char* menu_name;
    const char* class_name;
};

// Argument for argument a CreateWindowExA call.
struct WindowCreation {
    unsigned long ex_style;
    const char* class_name;
    const char* window_name;
    unsigned long style;
    int x;
    int y;
    int width;
    int height;
    WindowHandle parent;
    void* menu;
    InstanceHandle instance;
    void* creation_param;
};

// LoadIconA(instance, name).
IconHandle load_icon(InstanceHandle instance, const char* name);
// LoadCursorA(null, IDC_ARROW).
CursorHandle load_arrow_cursor();
// GetStockObject(BLACK_BRUSH).
BrushHandle get_black_brush();
// RegisterClassA: the class atom, 0 on failure.
unsigned short register_window_class(const WindowClass& window_class);
// GetSystemMetrics(SM_CXSCREEN) and GetSystemMetrics(SM_CYSCREEN).
int screen_width();
int screen_height();
// CreateWindowExA: the window, or null.
WindowHandle create_window(const WindowCreation& creation);
// ShowWindow and UpdateWindow; a null window fails and is accepted.
bool show_window(WindowHandle window, int show_command);
bool update_window(WindowHandle window);
// DefWindowProcA, but for the one window the launcher has: a close request (WM_CLOSE, where
// Alt+F4 and SC_CLOSE lead) is refused and a click does not activate it (MA_NOACTIVATE).
std::intptr_t default_window_proc(WindowHandle window, unsigned message, std::uintptr_t word_param,
                                  std::intptr_t long_param);

} // namespace platform

// The launcher's entry, called once by the platform's start-up code (main, WinMain) with
// the module instance, the tail of the command line (ignored) and the show command.
// Its result, always 0, is the process's exit status.
int launcher_entry(platform::InstanceHandle instance, const char* command_tail, int show_command);
