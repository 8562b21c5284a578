// What the children write: their lines in the session log, marked with the program, and their
// bytes on the launcher's own standard streams as they wrote them; a Wine that fails at once
// told to the player; a child that floods, a standard error that takes nothing and a
// grandchild that holds the pipes, none of which may stop or hold up the session.
#include "harness.h"
#include "windows_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Runs = std::vector<std::vector<std::string>>;

constexpr std::size_t LOG_LIMIT = 1024 * 1024;

fs::path log_file(const Install& install) {
    return install.work() / "state" / "rerazoz" / "session.log";
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The log's line that holds `text` after its time ("+0.012 "), or "" when none does.
std::string log_line_with(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t begin =
        log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const std::size_t end = log.find('\n', at);
    return log.substr(begin, end - begin);
}

// No trace on standard error: what a test finds there is the children's and the notices.
const Environment NO_TRACE = {{"RERAZOZ_TRACE", ""}};

// A native menu's lines reach the log marked, and its streams exactly as written: a line of
// each stream, a line past the log's line bound (whole on the stream, cut in the log), and a
// last line without its end.
TEST(ChildOutput, LinesReachTheLogMarkedAndTheStreamsAsWritten) {
    Install install;
    const std::string long_text(5000, 'x');
    install.set_plan({"mymenu\tsay-out:to standard output\tsay:to standard error\tsay:" +
                      long_text + "\tmenu:Ends_in=QUIT"});
    RunOptions options = install.launch_options(NO_TRACE);
    options.capture_stdout = true;
    const RunResult result = run_program(options);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stdout_text, "to standard output\n");
    EXPECT_EQ(result.stderr_text, "to standard error\n" + long_text + "\n");
    const std::string log = read_bytes(log_file(install));
    EXPECT_NE(log.find(" mymenu: to standard output\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" mymenu: to standard error\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" mymenu: " + std::string(4096, 'x') +
                       " [... 904 more bytes of this line left out]\n"),
              std::string::npos)
        << log.substr(0, 2000);
}

// A last line without its end is logged at the child's end; the CR of a Windows program's line
// end reaches the stream and not the log.
TEST(ChildOutput, ALastLineWithoutItsEndIsLoggedAtTheChildsEnd) {
    Install install;
    fs::remove(install.root() / MENU);
    write_bytes(install.root() / MENU, "#!/bin/sh\nprintf 'first\\r\\nno end' >&2\n");
    fs::permissions(install.root() / MENU, fs::perms(0755));
    const RunResult result = install.launch(NO_TRACE);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.stderr_text, "first\r\nno end");
    const std::string log = read_bytes(log_file(install));
    const std::size_t last = log.find(" mymenu: no end\n");
    EXPECT_NE(log.find(" mymenu: first\n"), std::string::npos) << log;
    EXPECT_NE(last, std::string::npos) << log;
    // Before the launcher's line of the child's end.
    EXPECT_LT(last, log.find("ended \"mymenu\" with exit status 0")) << log;
}

// A Windows menu program through a stand-in for Wine that writes its lines and ends. Only a
// Wine that ends within a second with an error is Wine's failure; the lines reach the log and
// standard error whatever it does.
struct WineCase {
    const char* what;
    const char* ending; // the stand-in's last shell command
    bool told;
    friend void PrintTo(const WineCase& c, std::ostream* out) { *out << c.what; }
};

class WineAtOnce : public testing::TestWithParam<WineCase> {};

TEST_P(WineAtOnce, IsToldWithWinesLines) {
    const WineCase& c = GetParam();
    Install install;
    fs::remove(install.root() / MENU);
    write_bytes(install.root() / "MYMENU.EXE", windows_image());
    const std::string first = "0024:err:module:import_dll Library KERNEL32.dll (which is needed by "
                              "L\"C:\\windows\\system32\\start.exe\") not found";
    const std::string second = "0024:err:module:loader_init Importing dlls for "
                               "L\"C:\\windows\\system32\\start.exe\" failed, status c0000135";
    const fs::path wine = install.work() / "wine";
    write_bytes(wine, "#!/bin/sh\ncat >&2 <<'EOF'\n" + first + "\n" + second + "\nEOF\n" +
                          c.ending + "\n");
    fs::permissions(wine, fs::perms(0755));
    // A prefix made already: a stand-in Wine makes none, and the launcher would make one.
    fs::create_directories(install.work() / "prefix");
    write_bytes(install.work() / "prefix" / "system.reg", "");
    Environment env = NO_TRACE;
    env.emplace_back("RERAZOZ_WINE", wine.string());
    env.emplace_back("WINEPREFIX", (install.work() / "prefix").string());
    const RunResult result = install.launch(env);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    const std::string log = read_bytes(log_file(install));
    // As Wine wrote them on standard error, marked in the log.
    EXPECT_EQ(result.stderr_text.find(first + "\n" + second + "\n"), 0u) << result.stderr_text;
    EXPECT_NE(log.find(" mymenu: " + first + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" mymenu: " + second + "\n"), std::string::npos) << log;
    const std::string notice =
        "rerazoz: Wine could not run the game's programs: \"" +
        (install.root() / "MYMENU.EXE").string() +
        "\" ended within a second, with status 1; Wine wrote last: " + second + "\n";
    EXPECT_EQ(count_of(result.stderr_text, notice), c.told ? 1u : 0u) << result.stderr_text;
    EXPECT_EQ(log.find(" box \"Rerazoz: Wine could not run the game\" not shown: no display") !=
                  std::string::npos,
              c.told)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, WineAtOnce,
                         testing::Values(WineCase{"status 1 at once", "exit 1", true},
                                         WineCase{"status 0 at once", "exit 0", false},
                                         WineCase{"status 1 after a second and a half",
                                                  "sleep 1.5; exit 1", false}),
                         [](const testing::TestParamInfo<WineCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Everything read from the terminal's side until `wanted` has come or `seconds` have passed.
std::string read_terminal_until(int master, const std::string& wanted, double seconds) {
    std::string seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (seen.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) == 1) {
            char chunk[4096];
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            seen.append(chunk, static_cast<std::size_t>(got));
        }
    }
    return seen;
}

// A player in a terminal: the child's input is the terminal still, its two streams reach the
// terminal in the order it wrote them, and a prompt without its line end shows before the
// child waits for the answer (the demo's stand-in menu asks so).
TEST(ChildOutput, APlayerInATerminalSeesTheChildAsBefore) {
    Install install;
    fs::remove(install.root() / MENU);
    write_bytes(install.root() / MENU,
                "#!/bin/sh\n[ -t 0 ] && echo 'input: a terminal'\necho 'out 1'\necho 'err 2' >&2\n"
                "echo 'out 3'\nprintf 'choice: '\nread answer\necho \"answered $answer\" >&2\n");
    fs::permissions(install.root() / MENU, fs::perms(0755));
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios settings{};
    ::tcgetattr(terminal, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(terminal, TCSANOW, &settings);
    const RunOptions options = install.launch_options(NO_TRACE);
    const pid_t launcher = ::fork();
    if (launcher == 0) {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) {
            ::dup2(terminal, fd);
        }
        ::close(master);
        ::close(terminal);
        for (const auto& [name, value] : options.env) {
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (::chdir(options.dir.c_str()) == 0) {
            ::execl(options.argv[0].c_str(), options.argv[0].c_str(), nullptr);
        }
        ::_exit(127);
    }
    ::close(terminal);
    const std::string asked = read_terminal_until(master, "choice: ", 10);
    EXPECT_EQ(asked, "input: a terminal\nout 1\nerr 2\nout 3\nchoice: ");
    ASSERT_EQ(::write(master, "q\n", 2), 2);
    const std::string rest = read_terminal_until(master, "answered q\n", 10);
    EXPECT_EQ(rest, "answered q\n");
    int status = -1;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(master);
    const std::string log = read_bytes(log_file(install));
    EXPECT_NE(log.find(" mymenu: err 2\n"), std::string::npos) << log;
    // One line on the terminal, one in the log.
    EXPECT_NE(log.find(" mymenu: choice: answered q\n"), std::string::npos) << log;
}

// A child that writes 100 MB of lines as fast as it can: the session goes on, the log keeps
// its bound with the flood's first and last lines, and standard error (a file) gets them all.
// How long the child took beside the same child writing to /dev/null goes to the figures.
TEST(ChildOutput, AFloodOfLinesKeepsTheSessionGoingAndTheLogWithinItsBound) {
    constexpr long long FLOOD = 100'000'000;
    Install install;
    const fs::path took = install.work() / "took-with-launcher";
    install.set_plan(
        {"mymenu\tflood:" + std::to_string(FLOOD) + ":" + took.string() + "\tmenu:Ends_in=CAMPAIGN",
         "gameProject.exe\tsay:the game ran\tmenu:Ends_in=LOST"});
    const RunResult result = install.launch(NO_TRACE, 120);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(install.runs().size(), 2u);
    EXPECT_EQ(result.stderr_text.size(), static_cast<std::size_t>(FLOOD) + 13);
    EXPECT_EQ(count_of(result.stderr_text, "flood line "), static_cast<std::size_t>(FLOOD / 100));
    EXPECT_TRUE(result.stderr_text.ends_with("flood line 0000999999 " + std::string(77, '0') +
                                             "\nthe game ran\n"));
    const std::string log = read_bytes(log_file(install));
    EXPECT_LE(log.size(), LOG_LIMIT);
    EXPECT_NE(log.find(" mymenu: flood line 0000000000 "), std::string::npos);
    EXPECT_NE(log.find(" mymenu: flood line 0000999999 "), std::string::npos);
    EXPECT_NE(log.find(" bytes) left out here: the log keeps the session's first and last lines"),
              std::string::npos);
    EXPECT_NE(log.find(" gameProject.exe: the game ran\n"), std::string::npos);

    Install alone;
    const fs::path took_alone = alone.work() / "took-alone";
    alone.set_plan({"mymenu\tflood:" + std::to_string(FLOOD) + ":" + took_alone.string()});
    RunOptions options;
    options.argv = {"/bin/sh", "-c", "exec \"$0\" 2>/dev/null", (alone.root() / MENU).string()};
    options.dir = alone.root();
    options.env = {{"RRZ_FAULT_PLAN", (alone.work() / "plan.txt").string()},
                   {"RRZ_FAULT_RUNS", (alone.work() / "runs.txt").string()}};
    ASSERT_EQ(run_program(options).status, 0);
    const double with_launcher = std::stod(read_bytes(took));
    const double to_null = std::stod(read_bytes(took_alone));
    std::printf("100 MB of lines on standard error: %.1f ms through the launcher (into a file and "
                "the log), %.1f ms into /dev/null\n",
                with_launcher, to_null);
    record_figure("flood_100mb_through_launcher_ms", std::to_string(with_launcher));
    record_figure("flood_100mb_to_dev_null_ms", std::to_string(to_null));
}

// A standard error that takes nothing (a terminal stopped with Ctrl-S, a reader that hangs):
// the child writes on as if it took all, the lines it could not take are counted in the log.
TEST(ChildOutput, AStandardErrorThatTakesNothingHoldsNoChildUp) {
    Install install;
    install.set_plan(
        {"mymenu\tflood:4000000:" + (install.work() / "took").string() + "\tmenu:Ends_in=CAMPAIGN",
         "gameProject.exe\tsay:the game ran\tmenu:Ends_in=LOST"});
    RunOptions options = install.launch_options(NO_TRACE);
    options.stderr_stalled = true;
    options.timeout = 30;
    const RunResult result = run_program(options);
    ASSERT_FALSE(result.timed_out) << "a child was held up by the launcher's standard error";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(install.runs().size(), 2u);
    const std::string log = read_bytes(log_file(install));
    const std::string dropped = log_line_with(
        log, " lines of mymenu's standard error did not reach the launcher's own standard error");
    ASSERT_FALSE(dropped.empty()) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The pipe took its fill at the most, a few hundred lines of the 40,000.
    const long long count = std::stoll(dropped.substr(dropped.find(' ') + 1));
    EXPECT_GT(count, 39'000) << dropped;
    EXPECT_NE(log.find(" mymenu: flood line 0000039999 "), std::string::npos);
    EXPECT_NE(log.find(" gameProject.exe: the game ran\n"), std::string::npos);
}

// Without a process descriptor for the child (a kernel before Linux 5.3), the wait still reads
// the pipes while the child writes, and ends when it ends.
TEST(ChildOutput, WithoutProcessDescriptorsThePipesAreReadAsBefore) {
    Install install;
    install.set_plan(
        {"mymenu\tflood:4000000:" + (install.work() / "took").string() + "\tmenu:Ends_in=CAMPAIGN",
         "gameProject.exe\tsleep:300\tsay:the game ran\tmenu:Ends_in=LOST"});
    Environment env = NO_TRACE;
    env.emplace_back("LD_PRELOAD", RRZ_NO_PIDFD);
    const RunResult result = install.launch(env, 30);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(install.runs().size(), 2u);
    EXPECT_EQ(result.stderr_text.size(), 4'000'000u + 13);
    const std::string log = read_bytes(log_file(install));
    EXPECT_NE(log.find(" mymenu: flood line 0000039999 "), std::string::npos);
    EXPECT_NE(log.find(" gameProject.exe: the game ran\n"), std::string::npos);
}

// Processes the menu leaves behind with its pipes (as Wine leaves its server and services): one
// writes while the game runs, and its line is read and logged, marked with the menu, without
// ending it; one holds the pipes for six seconds more, and the launcher ends without it, and
// without ending it.
TEST(ChildOutput, GrandchildrenHoldingThePipesAreReadAndNeverWaitedFor) {
    Install install;
    const fs::path wrote = install.work() / "late-line-written";
    const fs::path marker = install.work() / "grandchild-ended";
    install.set_plan({"mymenu\tlate-say:500:" + wrote.string() +
                          ":a line after mymenu ended\tgrandchild:6000:" + marker.string() +
                          "\tmenu:Ends_in=CAMPAIGN",
                      "gameProject.exe\tsleep:1500\tmenu:Ends_in=LOST"});
    const pid_t launcher = start_program(install.launch_options(NO_TRACE));
    const RunResult result = wait_program(launcher, 30);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(result.seconds, 5.0);
    EXPECT_EQ(install.runs().size(), 2u);
    const std::string log = read_bytes(log_file(install));
    const std::string late = log_line_with(log, " mymenu: a line after mymenu ended");
    EXPECT_FALSE(late.empty()) << log;
    EXPECT_LT(log.find(" mymenu: a line after mymenu ended"), log.find("ended \"gameProject.exe\""))
        << log;
    EXPECT_EQ(result.stderr_text, "a line after mymenu ended\n");
    EXPECT_TRUE(fs::exists(wrote)) << "the grandchild that wrote did not live on";
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(::kill(-launcher, 0), 0) << "no process left in the launcher's group";
    ::kill(-launcher, SIGKILL);
}

} // namespace
