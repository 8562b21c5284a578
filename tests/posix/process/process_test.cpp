// Starting a child program from a command line and waiting for it.
#include "own_stream.h"
#include "platform.h"
#include "scratch_dir.h"
#include "screen_saver.h"
#include "settings.h"
#include "windows_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string script(const std::string& body) {
    return "#!/bin/sh\n" + body + "\n";
}

class Process : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "base");
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::current_path(dir / "base");
        // Whatever settings the machine running the tests has, these children start without.
        platform::posix::use_session_settings({});
    }
    // Runs `command_line`; the exit status, or -1000 when the start failed.
    static int run(const std::string& command_line) {
        int status = -1000;
        return platform::start_process_and_wait(command_line, status) ? status : -1000;
    }
    CurrentDirGuard restore;
    ScratchDir dir;
    EnvGuard path{"PATH", dir / "bin" + ":/usr/bin:/bin"};
};

TEST_F(Process, ExitStatusOfTheChild) {
    write_file(dir / "base/prog", script("exit $1"), 0755);
    write_file(dir / "base/killed", script("kill -TERM $$"), 0755);
    EXPECT_EQ(run("prog 0"), 0);
    EXPECT_EQ(run("prog 7"), 7);
    EXPECT_EQ(run("prog 255"), 255);
    EXPECT_EQ(run("killed"), 128 + SIGTERM);
}

TEST_F(Process, ProgramSearch) {
    write_file(dir / "base/both", script("exit 1"), 0755);
    write_file(dir / "bin/both", script("exit 2"), 0755);
    write_file(dir / "base/MyMenu", script("exit 3"), 0755);
    write_file(dir / "bin/GameProject.EXE", script("exit 4"), 0755);
    write_file(dir / "base/plain", script("exit 5"), 0644);
    write_file(dir / "bin/plain", script("exit 6"), 0755);
    std::filesystem::create_directories(dir / "base/subdir");
    write_file(dir / "bin/subdir", script("exit 7"), 0755);
    write_file(dir / "base/Sub/Tool", script("exit 8"), 0755);
    write_file(dir / "base/Sub/text", script("exit 9"), 0644);
    write_file(dir / "bin/text", script("exit 10"), 0755);
    write_file(dir / "base/noshebang", "exit 11\n", 0755);
    write_file(dir / "bin/TOOL.EXE", script("exit 12"), 0755);
    write_file(dir / "base/broken", "exit 11\n", 0755);
    write_file(dir / "base/Broken.exe", script("exit 13"), 0755);
    write_file(dir / "base/pair", script("exit 14"), 0755);
    write_file(dir / "base/pair.exe", script("exit 15"), 0755);
    struct SearchCase {
        const char* command_line;
        int status; // -1000: not started
    };
    const std::vector<SearchCase> cases = {
        {"both", 1},                // the current directory comes first
        {"mymenu", 3},              // case ignored in the current directory
        {"gameproject.exe a b", 4}, // and along PATH
        {"plain", 6},               // not executable: skipped
        {"subdir", 7},              // a directory is no program
        {"sub\\TOOL", 8},           // a path, mapped
        {"./sub/tool", 8},
        {"sub\\text", -1000}, // a path is not searched for along PATH
        {"noprogram", -1000},
        {"noshebang", -1000}, // can't be executed
        {"tool", 12},         // a native NAME.exe
        {"broken", 13},       // NAME can't be executed: NAME.exe beside it starts
        {"pair", 14},         // NAME and NAME.exe: NAME first
        {"pair.exe", 15},
        {"", -1000},
        {" both", -1000}, // an empty program name
        {"\"\" both", -1000},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.command_line);
        EXPECT_EQ(run(c.command_line), c.status);
    }
}

TEST_F(Process, FailedStartLeavesStatusAlone) {
    int status = 42;
    EXPECT_FALSE(platform::start_process_and_wait("noprogram", status));
    EXPECT_EQ(status, 42);
}

TEST_F(Process, ChildGetsSplitArgvEnvironmentAndCurrentDir) {
    std::filesystem::copy_file(RRZ_PRINT_ARGS, dir / "bin/Show_Args");
    EnvGuard out("RRZ_ARGS_OUT", dir / "args.txt");
    EnvGuard marker("RRZ_ARGS_MARKER", "from the launcher");
    ASSERT_EQ(run("show_args \"scenario file.scn\" -theatre a\\\\\"b c\""), 0);
    EXPECT_EQ(read_file(dir / "args.txt"), "cwd=" + dir / "base" +
                                               "\nmarker=from the launcher\n"
                                               "show_args\nscenario file.scn\n-theatre\na\\b c\n");
}

TEST_F(Process, OnlyStandardDescriptorsAreInherited) {
    const int leaked = ::open(dir.path().c_str(), O_RDONLY); // no O_CLOEXEC on purpose
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::dup2(leaked, 100), 100);
    write_file(dir / "base/fds",
               script("for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] || exit 1; done\n"
                      "[ -e /proc/$$/fd/100 ] && exit 2\nexit 0"),
               0755);
    EXPECT_EQ(run("fds"), 0);
    ::close(100);
    ::close(leaked);
}

// The child's output and error are pipes of its own, which the launcher reads: one for both
// where the launcher's own two are one file (as under a terminal), else two. Nothing else of
// them reaches the child (their read ends, the launcher's copies of the write ends), so the
// pipes end when the child and what it started are done with them.
TEST_F(Process, OutputAndErrorArePipesOfTheChildsOwn) {
    write_file(
        dir / "base/fds",
        script("out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
               "case $out in pipe:*) ;; *) exit 1;; esac\n"
               "case $err in pipe:*) ;; *) exit 2;; esac\n"
               "if [ \"$1\" = one ]; then [ \"$out\" = \"$err\" ] || exit 3\n"
               "else [ \"$out\" != \"$err\" ] || exit 3; fi\n"
               "n=0; for f in /proc/$$/fd/*; do\n"
               "  link=$(readlink \"$f\"); [ \"$link\" = \"$out\" ] || [ \"$link\" = \"$err\" ] &&"
               " n=$((n + 1))\ndone\n"
               "[ $n -eq 2 ] || exit 4\nexit 0"),
        0755);
    EXPECT_EQ(run(platform::posix::own_streams_are_one() ? "fds one" : "fds two"), 0);
}

// The launcher ignores SIGPIPE, and whoever starts it may ignore or block more: none of it
// reaches a child.
TEST_F(Process, ChildStartsWithDefaultSignalsAndNoneBlocked) {
    std::filesystem::copy_file(RRZ_PRINT_SIGNALS, dir / "base/signals");
    EnvGuard out("RRZ_ARGS_OUT", dir / "signals.txt");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_pipe {};
    struct sigaction old_int {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &old_pipe), 0);
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &old_int), 0);
    sigset_t usr1;
    sigset_t old_mask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &usr1, &old_mask), 0);
    const int status = run("signals");
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGPIPE, &old_pipe, nullptr);
    ASSERT_EQ(status, 0);
    const std::string lines = read_file(dir / "signals.txt");
    ASSERT_EQ(lines.rfind("SigBlk:\t", 0), 0u) << lines;
    const std::size_t ignored_at = lines.find("SigIgn:\t");
    ASSERT_NE(ignored_at, std::string::npos) << lines;
    EXPECT_EQ(std::stoull(lines.substr(8, 16), nullptr, 16), 0u) << lines;
    // Signals 32 and 33 belong to the C library, which keeps them ignored across posix_spawn
    // and re-arms them in every program it starts; every other signal is at its default.
    const unsigned long long libc_own = (1ULL << 31) | (1ULL << 32);
    EXPECT_EQ(std::stoull(lines.substr(ignored_at + 8, 16), nullptr, 16) & ~libc_own, 0u) << lines;
}

// A child that leaves a grandchild running releases the launcher at once.
TEST_F(Process, GrandchildIsNotWaitedFor) {
    write_file(dir / "base/spawner",
               script("sleep 30 </dev/null >/dev/null 2>&1 &\necho $! > ../grandchild\nexit 3"),
               0755);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("spawner"), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::string pid = read_file(dir / "grandchild");
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(::kill(std::stoi(pid), SIGKILL), 0) << "the grandchild should still run";
}

// A signal that interrupts the wait does not end it: the child's own status comes back.
TEST_F(Process, WaitSurvivesInterruptions) {
    write_file(dir / "base/slow", script("sleep 0.6\nexit 9"), 0755);
    struct sigaction action {};
    action.sa_handler = [](int) {};
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0); // no SA_RESTART
    itimerval every_100ms{{0, 100000}, {0, 100000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every_100ms, nullptr), 0);
    const auto start = std::chrono::steady_clock::now();
    const int status = run("slow");
    const auto waited = std::chrono::steady_clock::now() - start;
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(status, 9);
    EXPECT_GE(waited, std::chrono::milliseconds(500));
}

// Windows programs, started through a stand-in for Wine that records what it was given.
class WindowsChild : public Process {
  protected:
    void SetUp() override {
        Process::SetUp();
        write_file(dir / "bin/fake-wine", recording_wine, 0755);
        write_file(dir / "base/MYMENU.EXE", windows_image(), 0644);
        // A prefix made already: the stand-in would make none, and the launcher makes a
        // missing one before the first start (first_start_test.cpp).
        write_file(dir / "prefix with blank/system.reg", "WINE REGISTRY Version 2\n", 0644);
    }
    // What the stand-in recorded, line by line.
    std::string recorded() { return read_file(dir / "wine.txt"); }

    // It writes its record under another name and renames it after a pause, so the record is
    // there only if the launcher waited for it to end.
    const std::string recording_wine =
        script("{ printf 'wine=%s\\ncwd=%s\\nprefix=%s\\ndebug=%s\\n' \"$0\" \"$(pwd)\" "
               "\"$WINEPREFIX\" \"$WINEDEBUG\"\n"
               "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > \"$RRZ_ARGS_OUT.part\"\n"
               "sleep 0.3\nmv \"$RRZ_ARGS_OUT.part\" \"$RRZ_ARGS_OUT\"\nexit 5");
    EnvGuard out{"RRZ_ARGS_OUT", dir / "wine.txt"};
    EnvGuard wine{"RERAZOZ_WINE", dir / "bin/fake-wine"};
    EnvGuard prefix{"WINEPREFIX", dir / "prefix with blank"};
    EnvGuard debug{"WINEDEBUG", "-all,+process"};
    EnvGuard no_trace{"RERAZOZ_TRACE", std::nullopt};
    EnvGuard no_display{"DISPLAY", std::nullopt};
};

TEST_F(WindowsChild, StartedThroughWineInTheBaseDirectoryAndWaitedFor) {
    EXPECT_EQ(run("mymenu \"my mission.scn\" -Italy \"\" -us"), 5);
    EXPECT_EQ(recorded(), "wine=" + dir / "bin/fake-wine" + "\ncwd=" + dir / "base" +
                              "\nprefix=" + dir / "prefix with blank" +
                              "\ndebug=-all,+process\n"
                              "arg=./mymenu.exe\narg=my mission.scn\narg=-Italy\narg=\narg=-us\n");
}

// A name that has its extension is found at the first try, and is still a Windows program
// with execute bits (every file on a vfat mount has them).
TEST_F(WindowsChild, ExecutableWindowsProgramNamedAsItStands) {
    write_file(dir / "base/gameProject.exe", windows_image(), 0755);
    EXPECT_EQ(run("gameProject.exe m1.scn"), 5);
    EXPECT_EQ(recorded(), "wine=" + dir / "bin/fake-wine" + "\ncwd=" + dir / "base" +
                              "\nprefix=" + dir / "prefix with blank" +
                              "\ndebug=-all,+process\narg=./gameProject.exe\narg=m1.scn\n");
}

TEST_F(WindowsChild, TraceSaysWhichWineStartedIt) {
    EnvGuard trace("RERAZOZ_TRACE", "1");
    // The screen saver is held at a process's first start of a child, with a line of its own:
    // taken here, before the capture, it is not among this start's lines.
    platform::posix::hold_screen_saver();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("mymenu"), 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rerazoz: \"" + dir / "base/MYMENU.EXE" +
                  "\" is a Windows program: starting it with " + dir / "bin/fake-wine" + "\n");
}

TEST_F(WindowsChild, WineAlongPathWhenNoneIsNamed) {
    write_file(dir / "bin/wine", recording_wine, 0755);
    for (const char* value : {"", "(unset)"}) {
        SCOPED_TRACE(value);
        EnvGuard named("RERAZOZ_WINE", std::string(value) == "(unset)"
                                           ? std::nullopt
                                           : std::optional<std::string>(value));
        EXPECT_EQ(run("mymenu"), 5);
        EXPECT_EQ(recorded().substr(0, recorded().find('\n')), "wine=" + dir / "bin/wine");
    }
}

// Without Wine the program can't be started: the player is told so every time, trace or no
// trace, and the search does not go on to start something else of that name.
TEST_F(WindowsChild, NoWineFound) {
    write_file(dir / "bin/mymenu", script("touch ../native-ran"), 0755);
    struct Case {
        std::optional<std::string> named;
        std::string path;
        std::string why;
    };
    const std::vector<Case> cases = {
        {dir / "nowhere/wine", dir / "bin:/usr/bin:/bin",
         "RERAZOZ_WINE (\"" + dir / "nowhere/wine" + "\") names no program that can be run"},
        {std::nullopt, dir / "bin",
         "no \"wine\" was found along PATH; install Wine, or set RERAZOZ_WINE to the Wine "
         "program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EnvGuard named("RERAZOZ_WINE", c.named);
        EnvGuard path_without_wine("PATH", c.path);
        const std::string notice = "rerazoz: \"" + dir / "base/MYMENU.EXE" +
                                   "\" is a Windows program: Wine is needed to run it, and " +
                                   c.why + "\n";
        testing::internal::CaptureStderr();
        EXPECT_EQ(run("mymenu"), -1000);
        EXPECT_EQ(run("mymenu"), -1000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), notice + notice);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "native-ran"));
    EXPECT_FALSE(std::filesystem::exists(dir / "wine.txt"));
}

// A 16-bit Windows program goes to Wine like any other: Wine decides whether it runs.
TEST_F(WindowsChild, SixteenBitProgramGoesToWine) {
    write_file(dir / "base/MYMENU.EXE", windows_image(0x80, "NE"), 0644);
    EXPECT_EQ(run("mymenu"), 5);
    EXPECT_NE(recorded().find("arg=./mymenu.exe\n"), std::string::npos) << recorded();
}

// A file that starts with "MZ" but can't be loaded fails to start, as on Windows, and the
// search stops there: no program of that name further on runs in its place.
TEST_F(WindowsChild, DamagedWindowsProgramFailsAndNothingElseStarts) {
    const std::string image = windows_image(0x80);
    std::string out_of_range = image;
    out_of_range.replace(0x3C, 4, "\xff\xff\xff\x7f");
    struct Case {
        const char* what;
        const char* file; // under the scratch directory
        std::string bytes;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"PE header cut off", "base/MYMENU.EXE", image.substr(0, 0x60), 0644},
        {"DOS header cut off", "base/MYMENU.EXE", "MZ\x90\0", 0644},
        {"header offset out of range", "base/MYMENU.EXE", out_of_range, 0644},
        {"a DOS program", "base/MYMENU.EXE", "MZ" + std::string(0x100, '\0'), 0644},
        {"executable, named as the command line names it", "base/mymenu", image.substr(0, 0x82),
         0755},
        {"along PATH, before another mymenu", "bin/MyMenu.exe", image.substr(0, 0x60), 0644},
    };
    write_file(dir / "bin2/mymenu", script("touch ../native-ran"), 0755);
    EnvGuard two_dirs("PATH", dir / "bin:" + dir / "bin2:/usr/bin:/bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "base/MYMENU.EXE");
        write_file(dir / c.file, c.bytes, c.mode);
        const std::string shown = std::string(c.file).starts_with("base/")
                                      ? dir / "base" + std::string(c.file).substr(4)
                                      : dir / c.file;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run("mymenu"), -1000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "rerazoz: \"" + shown +
                      "\" can't be started: it begins as a Windows program (\"MZ\") but holds no "
                      "Windows program header that can be loaded (cut off or damaged)\n");
        std::filesystem::remove(dir / c.file);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "native-ran"));
    EXPECT_FALSE(std::filesystem::exists(dir / "wine.txt"));
}

// A file with a Windows program's name that is no program (what a failed copy leaves: zero
// bytes, text; execute bits or not, as a vfat mount gives them to every file) fails to start,
// as on Windows, and the search stops there: no program of that name further along PATH runs
// in its place. A native program named NAME.exe is the player's, and keeps the native rules;
// so does a native NAME without the extension.
TEST_F(WindowsChild, FileNamedAsAWindowsProgramThatIsNoProgram) {
    const std::string text = "Rerazoz menu\r\n" + std::string(200, 'x');
    const std::string empty_notice = "\" can't be started: it is named as a Windows program but is "
                                     "empty, so nothing else of its name is started in its place\n";
    const std::string text_notice =
        "\" can't be started: it is named as a Windows program but is no program (not a Windows "
        "one, nor an ELF program or a \"#!\" script), so nothing else of its name is started in "
        "its place\n";
    const int DECOY = 21;   // the mymenu or gameProject.exe along PATH ran
    const int ITSELF = 7;   // the file itself ran
    const int NONE = -1000; // nothing started
    struct Case {
        const char* what;
        const char* file; // under the scratch directory
        std::string bytes;
        mode_t mode;
        const char* command;
        int status;
        const std::string& notice; // after the file's full path; "" for none
    };
    const std::string none;
    const std::string own = script("exit 7");
    const std::string exec_fails = "exit 7\n";
    const std::vector<Case> cases = {
        {"zero bytes", "base/MYMENU.EXE", "", 0644, "mymenu", NONE, empty_notice},
        {"zero bytes with execute bits", "base/MYMENU.EXE", "", 0755, "mymenu", NONE, empty_notice},
        {"text", "base/MYMENU.EXE", text, 0644, "mymenu", NONE, text_notice},
        {"text with execute bits", "base/mymenu.exe", text, 0755, "mymenu", NONE, text_notice},
        {"a script without #! is no program", "base/MyMenu.Exe", exec_fails, 0755, "mymenu", NONE,
         text_notice},
        {"named with its extension", "base/gameProject.exe", "", 0755, "gameProject.exe", NONE,
         empty_notice},
        {"named with its extension, in other case", "base/GAMEPROJECT.EXE", text, 0755,
         "gameProject.exe", NONE, text_notice},
        {"along PATH, before another mymenu", "bin/MYMENU.EXE", "", 0644, "mymenu", NONE,
         empty_notice},
        {"a path", "base/Sub/MYMENU.EXE", text, 0644, "sub\\mymenu.exe", NONE, text_notice},
        // The player's own native programs.
        {"a native script named NAME.exe", "base/mymenu.exe", own, 0755, "mymenu", ITSELF, none},
        {"a native script named with its extension", "base/gameProject.exe", own, 0755,
         "gameProject.exe", ITSELF, none},
        {"a native NAME.exe without execute bits is passed over", "base/MYMENU.EXE", own, 0644,
         "mymenu", DECOY, none},
        {"a native NAME.exe that can't start is passed over", "base/mymenu.exe",
         "#!" + dir / "nowhere/sh\n", 0755, "mymenu", DECOY, none},
        {"a NAME without the extension that can't start is passed over", "base/mymenu", exec_fails,
         0755, "mymenu", DECOY, none},
        {"an empty NAME without the extension is passed over", "base/mymenu", "", 0755, "mymenu",
         DECOY, none},
    };
    write_file(dir / "bin2/mymenu", script("exit 21"), 0755);
    write_file(dir / "bin2/gameProject.exe", script("exit 21"), 0755);
    EnvGuard two_dirs("PATH", dir / "bin:" + dir / "bin2:/usr/bin:/bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "base/MYMENU.EXE");
        write_file(dir / c.file, c.bytes, c.mode);
        const std::string file = c.file;
        const std::string shown =
            file.starts_with("base/") ? dir / "base" + file.substr(4) : dir / file;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.command), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.notice.empty() ? "" : "rerazoz: \"" + shown + c.notice);
        std::filesystem::remove(dir / c.file);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "wine.txt"));
}

// A native program of the player's named NAME.exe (an ELF file) starts as any native program.
TEST_F(WindowsChild, NativeProgramNamedAsAWindowsProgramRuns) {
    std::filesystem::remove(dir / "base/MYMENU.EXE");
    std::filesystem::copy_file(RRZ_PRINT_ARGS, dir / "base/MYMENU.EXE");
    EXPECT_EQ(run("mymenu one"), 0);
    EXPECT_EQ(read_file(dir / "wine.txt"),
              "cwd=" + dir / "base" + "\nmarker=(unset)\nmymenu\none\n");
}

// The result of run(command_line) for the player `player`: in this process when that is the
// test's own user, else in a forked child that takes the player's ids, which tells only
// whether something started (0) or not (-1000); 1 when the child could not become the player.
int run_as(uid_t player, const std::string& command_line) {
    if (player == ::geteuid()) {
        int status = -1000;
        return platform::start_process_and_wait(command_line, status) ? status : -1000;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(player) != 0 || ::setuid(player) != 0) {
            ::_exit(1);
        }
        int status = 0;
        ::_exit(platform::start_process_and_wait(command_line, status) ? 0 : 2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return 1;
    }
    return WEXITSTATUS(status) == 2 ? -1000 : WEXITSTATUS(status);
}

// A file named as a Windows program that the player can't read (no read bits, or another
// user's private file), sound or damaged, fails to start, as CreateProcessA fails on the
// first file it finds and can't open: no program of that name further on runs in its place.
// Root reads any file, so as root each is what its content makes it; the search is tried as
// an unprivileged player too wherever the test runs as root.
TEST_F(WindowsChild, UnreadableWindowsProgramFailsAndNothingElseStarts) {
    const std::string sound = windows_image(0x80);
    const std::string damaged = sound.substr(0, 0x60);
    struct Case {
        const char* what;
        const char* file; // under the scratch directory
        const std::string& bytes;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"execute bits only", "base/MYMENU.EXE", sound, 0111},
        {"execute bits only, damaged", "base/MYMENU.EXE", damaged, 0111},
        {"a private file, another user's to the unprivileged player", "base/MYMENU.EXE", sound,
         0600},
        {"a private file, damaged", "base/MYMENU.EXE", damaged, 0600},
        {"along PATH, before another mymenu", "bin/MyMenu.exe", sound, 0111},
        {"named with its extension", "base/gameProject.exe", sound, 0111},
    };
    write_file(dir / "bin2/mymenu", script("touch ../native-ran"), 0755);
    write_file(dir / "bin2/gameProject.exe", script("touch ../native-ran"), 0755);
    EnvGuard two_dirs("PATH", dir / "bin:" + dir / "bin2:/usr/bin:/bin");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::vector<uid_t> players{::geteuid()};
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        players.push_back(nobody != nullptr ? nobody->pw_uid : 65534);
    }
    for (const uid_t player : players) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", as user " + std::to_string(player));
            std::filesystem::remove(dir / "base/MYMENU.EXE");
            write_file(dir / c.file, c.bytes, c.mode);
            const std::string file = c.file;
            const std::string shown =
                file.starts_with("base/") ? dir / "base" + file.substr(4) : dir / file;
            const bool readable = player == 0 || (player == ::geteuid() && (c.mode & 0400) != 0);
            const bool is_sound = &c.bytes == &sound;
            const std::string notice =
                !readable ? "rerazoz: \"" + shown +
                                "\" can't be started: it is named as a Windows program but "
                                "can't be read (Permission denied), so nothing else of its name "
                                "is started in its place\n"
                : is_sound ? ""
                           : "rerazoz: \"" + shown +
                                 "\" can't be started: it begins as a Windows program (\"MZ\") "
                                 "but holds no Windows program header that can be loaded (cut "
                                 "off or damaged)\n";
            const std::string command =
                file.ends_with("gameProject.exe") ? "gameProject.exe" : "mymenu";
            testing::internal::CaptureStderr();
            const int status = run_as(player, command);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), notice);
            EXPECT_EQ(status, readable && is_sound ? 5 : -1000);
            EXPECT_EQ(std::filesystem::exists(dir / "wine.txt"), readable && is_sound);
            std::filesystem::remove(dir / "wine.txt");
            std::filesystem::remove(dir / c.file);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "native-ran"));
}

// A Wine that is there but can't be started gets the notice of a missing one, with what was
// tried and why it failed; nothing else of the program's name starts instead.
TEST_F(WindowsChild, WineThatCantBeStartedIsNamedWithTheReason) {
    write_file(dir / "bin/mymenu", script("touch ../native-ran"), 0755);
    write_file(dir / "tools/no-shebang", "exec wine \"$@\"\n", 0755);
    write_file(dir / "tools/lost-interpreter", "#!" + dir / "nowhere/sh" + " -e\nexit 0\n", 0755);
    write_file(dir / "path-wine/wine", "exec /usr/bin/wine \"$@\"\n", 0755);
    write_file(dir / "tools/one-line", "#!" + dir / "nowhere/bash", 0755);
    struct Case {
        std::optional<std::string> named;
        std::string path;
        std::string tried;
    };
    const std::vector<Case> cases = {
        {dir / "tools/no-shebang", dir / "bin:/usr/bin:/bin",
         "the Wine program \"" + dir / "tools/no-shebang" +
             "\" (from RERAZOZ_WINE) can't be started: Exec format error"},
        {dir / "tools/lost-interpreter", dir / "bin:/usr/bin:/bin",
         "the Wine program \"" + dir / "tools/lost-interpreter" +
             "\" (from RERAZOZ_WINE) can't be started: No such file or directory (its "
             "interpreter \"" +
             dir / "nowhere/sh" + "\")"},
        {dir / "tools/one-line", dir / "bin:/usr/bin:/bin",
         "the Wine program \"" + dir / "tools/one-line" +
             "\" (from RERAZOZ_WINE) can't be started: No such file or directory (its "
             "interpreter \"" +
             dir / "nowhere/bash" + "\")"},
        {std::nullopt, dir / "path-wine:" + dir / "bin",
         "the Wine program \"" + dir / "path-wine/wine" +
             "\" (found along PATH) can't be started: Exec format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tried);
        EnvGuard named("RERAZOZ_WINE", c.named);
        EnvGuard path("PATH", c.path);
        const std::string notice = "rerazoz: \"" + dir / "base/MYMENU.EXE" +
                                   "\" is a Windows program: Wine is needed to run it, and " +
                                   c.tried + "\n";
        testing::internal::CaptureStderr();
        EXPECT_EQ(run("mymenu"), -1000);
        EXPECT_EQ(run("mymenu"), -1000);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), notice + notice);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "native-ran"));
}

} // namespace
