// What a session needs from the build under test: the Linux launcher run natively, the
// Windows launcher run by Wine, or the Linux launcher playing a Windows install in a Wine
// prefix.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct KeyValue;

struct LaunchResult {
    int exit_status = -1;
    bool timed_out = false;
    std::string stderr_text;
};

class Target {
  public:
    virtual ~Target() = default;
    virtual std::string name() const = 0;
    // Where the session's install root goes, for the install key's form `registry_form`;
    // `work` is the session's scratch space. By default a directory in it whose name holds a
    // blank, so that every path the launcher builds must survive one.
    virtual std::filesystem::path install_root(const std::filesystem::path& work,
                                               const std::string& registry_form) {
        (void)registry_form;
        return work / "Rerazoz Install";
    }
    // Puts the stand-in child into `root` under the name the platform looks up for each
    // part, leaving out the parts named in `missing`.
    virtual void install_children(const std::filesystem::path& root,
                                  const std::vector<std::string>& missing) = 0;
    // Makes the install key as the form `form` of the table in registry_forms.h says,
    // pointing at `root`; `work` is scratch space. Returns why the target can't play that
    // form here (the session is then skipped), or an empty text.
    virtual std::string set_registry(const std::string& form, const std::filesystem::path& root,
                                     const std::filesystem::path& work) = 0;
    // `dir` as a child program on this platform sees its current directory.
    virtual std::string platform_dir(const std::filesystem::path& dir) const = 0;
    // `path` as the launcher's trace names it: by default the Linux path, as the Linux
    // launcher shows every path it built.
    virtual std::string traced_path(const std::filesystem::path& path) const {
        return path.string();
    }
    // What a child started by the command-line word `program` in the base directory `root`
    // finds as its argv[0]: by default the word itself, as both builds pass it.
    virtual std::string recorded_program(const std::string& program,
                                         const std::filesystem::path& root) const {
        (void)root;
        return program;
    }
    // Runs the launcher in `start_dir` with `args` and extra environment; never hangs.
    virtual LaunchResult launch(const std::filesystem::path& start_dir,
                                const std::vector<std::string>& args,
                                const std::vector<KeyValue>& env) = 0;
};

// The target named by RRZ_E2E_TARGET ("linux" when unset).
std::unique_ptr<Target> make_target();

// Runs `argv` in `dir` with `env` added to (or, with an empty value, removed from) the
// test's environment; kills it after `timeout_seconds`. Standard error is captured.
LaunchResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const std::vector<KeyValue>& env, int timeout_seconds);
