// What the fault-injection and hostile-input tests share: running the built programs with a
// time limit and a measure of their peak memory, a scratch install of the launcher with the
// fault child in the place of each part, a private mount namespace for the tests that mount
// file systems, and the figures the reliability report prints.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

using Environment = std::vector<std::pair<std::string, std::string>>;

// A user to run a program as, by number: the ids need no account, so a test can make up two
// players in one group and leave nothing behind.
struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // the supplementary groups
};

struct RunOptions {
    std::vector<std::string> argv;
    fs::path dir;                        // the current directory of the program
    Environment env;                     // set for the program; an empty value removes the variable
    double timeout = 60;                 // seconds; then the whole process group is killed
    bool unprivileged = false;           // run as the user "nobody" when the test runs as root
    std::optional<Identity> identity;    // run as this user (the test must run as root)
    bool close_standard_streams = false; // start with descriptors 0, 1 and 2 closed
    bool capture_stdout = false;         // else standard output goes to /dev/null
    // Standard error a pipe whose reader has gone, as after a terminal closed under the
    // program (nothing of it is captured then).
    bool stderr_reader_gone = false;
    // Standard error a pipe that no one reads, as a terminal that stopped taking output (its
    // reader is held by the program itself, so writes never fail; nothing is captured).
    bool stderr_stalled = false;
};

struct RunResult {
    int status = -1; // the exit status, or 128 + the signal that ended it
    bool timed_out = false;
    double seconds = 0;
    long peak_kb = 0; // the largest resident set of the program or any child it waited for
    std::string stderr_text;
    std::string stdout_text; // when captured
};

// Runs a program in its own process group and waits for it (never longer than the timeout).
RunResult run_program(const RunOptions& options);

// Starts a program in its own process group without waiting; returns its pid.
pid_t start_program(const RunOptions& options);

// Waits for a program that start_program started.
RunResult wait_program(pid_t pid, double timeout);

// Bytes of a file ("" when it can't be read) and writing them.
std::string read_bytes(const fs::path& path);
void write_bytes(const fs::path& path, const std::string& bytes);

// Names in `dir` that a profile write leaves behind when it is stopped halfway.
std::vector<std::string> temporary_files(const fs::path& dir);

// The uid the unprivileged runs take; scratch trees are handed to it.
uid_t unprivileged_uid();

// True when the test runs as root, so that file modes alone stop nobody.
bool running_as_root();

// Gives a tree to the unprivileged user (a no-op when the test doesn't run as root).
void hand_over(const fs::path& tree);

// Moves this test process into a mount namespace of its own, so that whatever it mounts
// vanishes with it. Returns false (with the reason in `why`) where the system allows none.
bool enter_private_mounts(std::string& why);

// Appends "name<TAB>value" to the figures file named by RRZ_FIGURES, if any.
void record_figure(const std::string& name, const std::string& value);

// The parts of the game, by the names the launcher starts them under.
inline constexpr const char* SETUP = "3d_Eriruvu_Vudozo";
inline constexpr const char* MENU = "mymenu";
inline constexpr const char* GAME = "gameProject.exe";

// A scratch install: a root with DATA/, the fault child as each part, a registry file that
// points at the root. The fault child (fault_child.cpp) takes its plan from plan.txt and
// appends one record per run to runs.txt.
class Install {
  public:
    // `root_name` is the root's name inside the scratch directory.
    explicit Install(const std::string& root_name = "Rerazoz");
    Install(const Install&) = delete;
    Install& operator=(const Install&) = delete;
    ~Install();

    const fs::path& work() const { return work_; }
    const fs::path& root() const { return root_; }
    fs::path data() const { return root_ / "DATA"; }
    fs::path menu_file() const { return data() / "VT_MENUSYSTEM.INI"; }
    fs::path campaign_file() const { return data() / "VT_CAMPAIGN.INI"; }

    // One line per child start, in order: PART, then actions separated by tabs.
    void set_plan(const std::vector<std::string>& lines);

    // The runs so far: each the program name as started, then its arguments.
    std::vector<std::vector<std::string>> runs() const;
    // The same, each led by the child's current directory.
    std::vector<std::vector<std::string>> records() const;

    // How the launcher is run: from the start directory (default: a directory beside the
    // root), with the registry file and the plan, without a display, with its trace on, and
    // with the state and runtime directories (the session log's, the session lock's) in the
    // scratch directory.
    RunOptions launch_options(const Environment& extra = {}) const;
    // Runs the launcher as launch_options says.
    RunResult launch(const Environment& extra = {}, double timeout = 60,
                     bool unprivileged = false) const;

    // Lays out a root of that name (a relative path) in the scratch directory, with DATA/,
    // the graphics settings file and the children, and points the registry file at it.
    void make_root(const std::string& root_name);
    // The registry file names `root` (default: this install's root).
    void point_registry_at(const std::string& root);
    // No registry file at all: the launcher takes its current directory as the root.
    void remove_registry();
    // Where the launcher starts.
    void start_in(const fs::path& dir) { start_dir_ = dir; }

  private:
    fs::path work_;
    fs::path root_;
    fs::path start_dir_;
};

// "Section"/"Key" of a plain profile file, read without the engine: the value after the
// first '=' of the first matching line, trimmed; "" when missing.
std::string plain_value(const std::string& bytes, const std::string& section,
                        const std::string& key);

// True when every line of `bytes` is blank, a section header or a key line holding '=', and
// no key appears twice in one section: what a profile file that nothing tore looks like.
bool well_formed(const std::string& bytes, std::string& problem);

// Paths of the built programs.
std::string launcher_program();
std::string setup_program();
std::string profile_tool();
std::string fault_child_program();
