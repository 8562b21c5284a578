// Starting a child program on Linux as CreateProcessA and WaitForSingleObject do it.
#include "child_end.h"
#include "child_output.h"
#include "child_spawn.h"
#include "child_start.h"
#include "child_wait.h"
#include "child_window_watch.h"
#include "command_line.h"
#include "first_start.h"
#include "owned_descriptor.h"
#include "platform.h"
#include "program_search.h"
#include "screen_saver.h"
#include "session_log.h"
#include "settings.h"
#include "settings_report.h"
#include "start_failure.h"
#include "termination.h"
#include "termination_signals.h"
#include "windows_executable.h"
#include "wine_desktop.h"
#include "wine_route.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::posix;

// The file actions of a child that gets the launcher's own standard streams, the same each
// time, so they are made once (each check of a descriptor costs a system call); null while they
// can't be made.
const posix_spawn_file_actions_t* plain_file_actions() {
    static SpawnActions actions;
    static bool ready = false;
    ready = ready || actions.close_all_but_standard();
    return ready ? actions.get() : nullptr;
}

// The file actions of a child that gets `streams` as its descriptors 1 and 2, or the launcher's
// own where there are none. Kept for the descriptors they were made for, which they are asked
// for once ahead of the start (see start_process_and_wait).
const posix_spawn_file_actions_t* child_file_actions(const ChildStreams* streams) {
    if (streams == nullptr) {
        return plain_file_actions();
    }
    struct Made {
        SpawnActions actions;
        int output = -1;
        int error = -1;
    };
    static std::optional<Made> made;
    const int error = streams->error.get();
    const int output = streams->output.is_open() ? streams->output.get() : error;
    if (!made || made->output != output || made->error != error) {
        made.emplace();
        if (!made->actions.standard_streams_to(output, error) ||
            !made->actions.close_all_but_standard()) {
            made.reset();
            return nullptr;
        }
        made->output = output;
        made->error = error;
    }
    return made->actions.get();
}

// What every start of one command line shares: the settings in effect, the environment they
// give the children (nothing: the launcher's own) and the wrapper's words.
struct Launch {
    Settings settings;
    std::optional<ChildEnvironment> environment;
    std::vector<std::string> wrapper;
    const ChildStreams* streams = nullptr; // the child's descriptors 1 and 2, if pipes could be had
};

Launch launch_of_settings() {
    Launch launch;
    launch.settings = settings_in_effect();
    launch.environment = child_environment(launch.settings, environ);
    launch.wrapper = wrapper_words(launch.settings);
    launch.streams = next_child_streams();
    return launch;
}

// Starts `argv` from the file `program`: 0, with the child in `pid`, when it started, else the
// error number of the failure (the C library reports a failed exec in the child here too).
int spawn(const std::string& program, const std::vector<std::string>& args, const Launch& launch,
          pid_t& pid) {
    const posix_spawn_file_actions_t* actions = child_file_actions(launch.streams);
    const posix_spawnattr_t* attributes = child_spawn_attributes();
    if (!actions || !attributes) {
        return ENOMEM;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    return ::posix_spawn(&pid, program.c_str(), actions, attributes, argv.data(),
                         launch.environment ? launch.environment->pointers.data() : environ);
}

// Starts `args` after the wrapper's words, its first found as a shell finds a command: 0 or
// the error number, as spawn gives it.
int spawn_wrapped(std::vector<std::string> args, const Launch& launch, pid_t& pid) {
    const std::optional<std::string> wrapper = find_command(launch.wrapper.front());
    if (!wrapper) {
        return ENOENT;
    }
    args.insert(args.begin(), launch.wrapper.begin(), launch.wrapper.end());
    trace_wrapped_start(args);
    return spawn(*wrapper, args, launch, pid);
}

// The Windows program that this start gave to Wine; "" while none was.
std::string g_windows_program;

// How a start of one program file ended.
enum class Start {
    started,
    passed_over, // it couldn't be executed: the search goes on
    refused,     // a Windows program that can't be run (no Wine, damaged, unreadable)
};

Start start_native(const std::string& path, const std::vector<std::string>& words,
                   const Launch& launch, pid_t& pid) {
    if (launch.wrapper.empty()) {
        return spawn(path, words, launch, pid) == 0 ? Start::started : Start::passed_over;
    }
    // The wrapper would start anything it is given: a file that can't be executed is passed
    // over here, as its own start would fail.
    if (!is_executable_file(path)) {
        return Start::passed_over;
    }
    std::vector<std::string> args{path};
    args.insert(args.end(), words.begin() + 1, words.end());
    const int error = spawn_wrapped(std::move(args), launch, pid);
    if (error != 0) {
        report_failed_wrapper(path, launch.wrapper.front(), error);
        return Start::refused;
    }
    return Start::started;
}

// Wine is looked for at each start, so a Wine installed while the launcher runs is found.
Start start_windows(const ProgramFile& program, const std::vector<std::string>& words,
                    const Launch& launch, pid_t& pid) {
    const std::optional<std::string> wine = find_wine(launch.settings);
    if (!wine) {
        report_missing_wine(program.path);
        return Start::refused;
    }
    // Before anything else runs Wine in the prefix (the desktop's keys), which would make it.
    if (!ready_wine_prefix(program.path, *wine, launch.settings)) {
        return Start::refused;
    }
    note_unused_ddraw(launch.settings);
    hold_wine_desktop(launch.settings, *wine);
    trace_windows_start(program.path, *wine);
    std::vector<std::string> argv =
        wine_argv(*wine, program.spelled_path, words, locale_is_utf8(child_locale()));
    if (!launch.wrapper.empty()) {
        const int error = spawn_wrapped(std::move(argv), launch, pid);
        if (error != 0) {
            report_failed_wrapper(program.path, launch.wrapper.front(), error);
            return Start::refused;
        }
        g_windows_program = program.path;
        return Start::started;
    }
    const int error = spawn(*wine, argv, launch, pid);
    if (error != 0) {
        report_failed_wine(program.path, *wine, error);
        return Start::refused;
    }
    g_windows_program = program.path;
    return Start::started;
}

Start start_file(const ProgramFile& program, const std::vector<std::string>& words,
                 const Launch& launch, pid_t& pid) {
    switch (program.kind) {
    case ProgramKind::windows:
        return start_windows(program, words, launch, pid);
    case ProgramKind::damaged_windows:
        report_damaged_program(program.path);
        return Start::refused;
    case ProgramKind::unreadable_windows:
        report_unreadable_program(program.path);
        return Start::refused;
    case ProgramKind::not_a_program:
        report_not_a_program(program.path);
        return Start::refused;
    case ProgramKind::native:
        break;
    }
    return start_native(program.path, words, launch, pid);
}

// The start tried before any search: a bare name as it stands in the current directory. When
// that file starts, the search would have offered it first. It costs one open and read of
// the file's first bytes, which tell a Windows program from a native one, where the search
// costs a check of each candidate and, for a name that is not there as it stands, a reading
// of the directory. The execute permission is left to the start itself to check. A NAME.exe
// that is no native program is left to the search, which tells a failed copy from a directory.
Start first_guess(const std::string& name, const std::vector<std::string>& words,
                  const Launch& launch, pid_t& pid, std::string& tried) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
        return Start::passed_over;
    }
    const std::string path = "./" + name;
    const ProgramContent content = read_program_content(path);
    if (content == ProgramContent::unreadable ||
        (content == ProgramContent::other && names_windows_program(name))) {
        return Start::passed_over;
    }
    tried = path;
    switch (content) {
    case ProgramContent::windows_program:
        return start_file({path, ProgramKind::windows, path}, words, launch, pid);
    case ProgramContent::damaged_windows:
        return start_file({path, ProgramKind::damaged_windows, path}, words, launch, pid);
    case ProgramContent::unreadable:
    case ProgramContent::native_program:
    case ProgramContent::other:
        break;
    }
    return start_native(path, words, launch, pid);
}

// Starts the program of `words` as the running child, whose pid the termination signals are
// then passed on to; false, with the failure reported, when no program could be started.
bool start_child(const std::vector<std::string>& words, pid_t& pid) {
    // Held until the child's pid is noted, so that a signal that comes meanwhile is passed on.
    TerminationSignalsHeld held;
    // A launcher told to end while no child ran ends here, before it starts another. The check
    // comes after the block: a signal just before it is noted with no child to pass it to.
    if (termination_signal() != 0) {
        held.release();
        end_if_told_to();
    }
    // A setting that can't be used starts nothing, rather than the game in another way than
    // the player asked for.
    if (refusing_setting() != nullptr) {
        tell_start_refused(words.front());
        return false;
    }
    const Launch launch = launch_of_settings();
    g_windows_program.clear();
    std::string tried;
    Start start = first_guess(words.front(), words, launch, pid, tried);
    std::string offered = tried;
    if (start == Start::passed_over) {
        search_program(words.front(), [&](const ProgramFile& program) {
            if (program.path == tried) {
                return false;
            }
            offered = program.path;
            start = start_file(program, words, launch, pid);
            return start != Start::passed_over;
        });
    }
    if (start != Start::started) {
        note_start_failure(words.front(), offered);
        return false;
    }
    note_running_child(pid);
    return true;
}

} // namespace

namespace platform {

// When the wait itself fails (a SIGCHLD set to be ignored reaps the child first), the
// child has still run and ended: true, with the status -1.
bool start_process_and_wait(const std::string& command_line, int& exit_status) {
    const std::vector<std::string> words = split_command_line(command_line);
    if (words.empty()) {
        return false;
    }
    bool started = false;
    {
        // Where the backdrop steps aside for a child's window, the watch is armed before the
        // start and gone, the backdrop back, once the child has ended.
        x11::ChildWindowWatch watch;
        pid_t pid = 0;
        started = start_child(words, pid);
        if (started) {
            const std::uint64_t start = monotonic_milliseconds();
            // From the first child's start to the session's end. The watch, armed before the
            // start, keeps the child's window's events while a slow bus is asked.
            hold_screen_saver();
            // What the launcher does after a start comes while the child starts, not while a
            // player waits for it. The child gets the processor first: where it has to share
            // one with the launcher (a busy or a small machine), that work would otherwise
            // come before the child's first instruction.
            ::sched_yield();
            child_output_started(words.front());
            // The lines up to this start: a child that runs for hours finds them in the log.
            if (session_log_takes_lines()) {
                flush_session_log();
            }
            // The next child's pipes, and the file actions that give them to it.
            child_file_actions(next_child_streams());
            exit_status = wait_for_child(pid, watch);
            note_child_end({words.front(), g_windows_program, monotonic_milliseconds() - start,
                            exit_status, watch.watching(), watch.saw_child_window(),
                            last_child_words()});
        }
    }
    // A signal that took away the box of a start that failed (the Wine box) ends the launcher
    // here, as one during a child's run does, before the launch loop writes anything more.
    end_if_told_to();
    return started;
}

} // namespace platform
