// --version and --help: answered on standard output with nothing played (no child, no profile
// write, no log, no lock), and only as the one argument; any other command line is ignored and
// the session plays. An answer that standard output won't take is a failure.
#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Starts the real launcher and set-up programs with different command lines and judges each run by
// its exit status, its output and what it left in a new install. The tests loop over the table
// from programs() and mostly start their runs through run_with(); the last one goes through a
// shell instead, since it has to spoil standard output before the program starts.
struct Program {
    const char* name;
    std::string path;
    const char* part; // the game's program that a session of it starts first
};

std::vector<Program> programs() {
    // The launcher stays first, because the test of the help's names takes programs().front() for
    // it.
    return {{"rerazoz", launcher_program(), MENU}, {"rerazoz-setup", setup_program(), SETUP}};
}

RunResult run_with(const Install& install, const Program& program,
                   const std::vector<std::string>& args) {
    RunOptions options = install.launch_options({{"RERAZOZ_TRACE", ""}});
    // Replaces the whole command line, so the same launch options serve the set-up program too.
    options.argv = {program.path};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.capture_stdout = true;
    options.timeout = 20;
    return run_program(options);
}

TEST(ProgramOptions, VersionAndHelpAnswerAndPlayNothing) {
    for (const Program& program : programs()) {
        // A std::string rather than a char pointer, so that the == below compares text and not
        // addresses.
        for (const std::string option : {"--version", "--help"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            Install install;
            const RunResult result = run_with(install, program, {option});
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.stderr_text, "");
            if (option == "--version") {
                EXPECT_EQ(result.stdout_text, std::string(program.name) + " " RRZ_VERSION "\n");
            } else {
                // Only the two ends of the help are fixed here, which leaves the text between them
                // free to change.
                EXPECT_TRUE(result.stdout_text.starts_with("Usage: " + std::string(program.name) +
                                                           " [--version | --help]\n\n"))
                    << result.stdout_text;
                EXPECT_TRUE(
                    result.stdout_text.ends_with("See " + std::string(program.name) + "(6).\n"));
            }
            EXPECT_TRUE(install.runs().empty());
            EXPECT_FALSE(fs::exists(install.menu_file())) << "a profile was written";
            EXPECT_FALSE(fs::exists(install.work() / "state")) << "a log was opened";
            EXPECT_FALSE(fs::exists(install.work() / "runtime")) << "a lock was taken";
        }
    }
}

// The help names what a player can set and where the files are.
TEST(ProgramOptions, TheLaunchersHelpNamesItsEnvironmentAndFiles) {
    Install install;
    const RunResult result = run_with(install, programs().front(), {"--help"});
    for (const char* named :
         {"RERAZOZ_REGISTRY", "WINEPREFIX", "RERAZOZ_WINE", "RERAZOZ_TRACE", "DISPLAY",
          "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "/etc/rerazoz/rerazoz.reg",
          "session.log", "refused.log", "session.lock"}) {
        EXPECT_NE(result.stdout_text.find(named), std::string::npos) << named;
    }
}

TEST(ProgramOptions, AnyOtherCommandLineIsIgnored) {
    // Near misses: wrong case, short forms, no dashes, a trailing "=", and a valid option with a
    // second argument before or after it.
    const std::vector<std::vector<std::string>> command_lines = {
        {"--Version"},   {"-v"},
        {"-h"},          {"version"},
        {"--version="},  {"--version", "--help"},
        {"--help", "x"}, {"x", "--version"},
    };
    for (const Program& program : programs()) {
        for (const std::vector<std::string>& args : command_lines) {
            // The count tells {"--help", "x"}, shown as "--help (2 arguments)", from a lone
            // --help.
            SCOPED_TRACE(std::string(program.name) + " " + args.front() + " (" +
                         std::to_string(args.size()) + " arguments)");
            Install install;
            install.set_plan({std::string(program.part) + "\tmenu:Ends_in=QUIT"});
            const RunResult result = run_with(install, program, args);
            EXPECT_EQ(result.status, 0) << result.stderr_text;
            EXPECT_EQ(result.stdout_text, "");
            // The whole list is compared, so a second child fails the test just as a missing one
            // does.
            EXPECT_EQ(install.runs(), std::vector<std::vector<std::string>>{{program.part}});
        }
    }
}

TEST(ProgramOptions, AnAnswerStandardOutputWontTakeIsAFailure) {
    for (const Program& program : programs()) {
        // /dev/full opens but refuses each write for lack of space, while >&- starts the program
        // with descriptor 1 closed.
        for (const char* redirection : {">/dev/full", ">&-"}) {
            SCOPED_TRACE(std::string(program.name) + " " + redirection);
            Install install;
            RunOptions options = install.launch_options();
            // The shell takes the argument after the command string as $0, so the path needs no
            // quoting inside it, and exec makes the status the program's own.
            options.argv = {"/bin/sh", "-c", std::string("exec \"$0\" --version ") + redirection,
                            program.path};
            options.timeout = 20;
            const RunResult result = run_program(options);
            EXPECT_EQ(result.status, 1);
            // Only the prefix is compared, as the system's reason differs between a full device
            // and a closed descriptor.
            EXPECT_TRUE(
                result.stderr_text.starts_with(std::string(program.name) + ": standard output: "))
                << result.stderr_text;
            // A failed answer must not fall through to a session.
            EXPECT_TRUE(install.runs().empty());
        }
    }
}

} // namespace
