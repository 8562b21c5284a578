#include "wine_session.h"

#include "handover_log.h"
#include "run_program.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool is_executable(const fs::path& path) {
    std::error_code failure;
    return fs::is_regular_file(path, failure) && ::access(path.c_str(), X_OK) == 0;
}

// `name` along PATH, as an absolute path; empty when it isn't there.
std::string along_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string dir = dirs.substr(at, end - at);
        std::error_code failure;
        const fs::path candidate = fs::absolute(fs::path(dir.empty() ? "." : dir) / name, failure);
        if (!failure && is_executable(candidate)) {
            return candidate.string();
        }
        at = end + 1;
    }
    return "";
}

// A tool of the Wine install: beside the wine program (which may be a wrapper of its own
// install), else along PATH.
std::string wine_tool(const std::string& wine, const char* name) {
    const fs::path beside = fs::path(wine).parent_path() / name;
    return is_executable(beside) ? beside.string() : along_path(name);
}

bool run_tool(const std::vector<std::string>& argv, const std::string& log, int& status,
              std::string& error) {
    ProgramRun run;
    const std::vector<std::string> env = environment_with({}, {});
    if (!run_program(argv, env, fs::current_path().string(), handover::monotonic_ns, run, error,
                     log)) {
        return false;
    }
    status = run.exit_status;
    return true;
}

bool file_holds(const fs::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

} // namespace

bool find_wine_programs(const std::string& wine, WinePrograms& out, std::string& error) {
    std::error_code failure;
    out.wine = wine.find('/') != std::string::npos ? fs::absolute(wine, failure).string()
                                                   : along_path(wine);
    if (failure || out.wine.empty() || !is_executable(out.wine)) {
        error = "no Wine program \"" + wine + "\" to run";
        return false;
    }
    out.wineserver = wine_tool(out.wine, "wineserver");
    out.wineboot = wine_tool(out.wine, "wineboot");
    if (out.wineserver.empty() || out.wineboot.empty()) {
        error = "no wineserver or wineboot beside " + out.wine + " or along PATH";
        return false;
    }
    return true;
}

void set_wine_environment(const std::string& prefix) {
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    ::setenv("WINEARCH", "win32", 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

bool prepare_prefix(const WinePrograms& programs, const std::string& prefix, const std::string& log,
                    std::string& error) {
    const fs::path system_registry = fs::path(prefix) / "system.reg";
    std::error_code failure;
    if (fs::exists(system_registry, failure)) {
        if (!file_holds(system_registry, "#arch=win32")) {
            error = "the Wine prefix " + prefix + " is not a 32-bit one";
            return false;
        }
        return true;
    }
    int status = 0;
    if (!run_tool({programs.wineboot, "-i"}, log, status, error)) {
        return false;
    }
    int waited = 0;
    // The server wineboot started goes on for a while; the run's own one starts after it.
    if (status != 0 || !run_tool({programs.wineserver, "-w"}, "/dev/null", waited, error) ||
        !file_holds(system_registry, "#arch=win32")) {
        error = error.empty()
                    ? "wineboot could not make the prefix " + prefix + " (see " + log + ")"
                    : error;
        return false;
    }
    return true;
}

bool set_install_key(const WinePrograms& programs, const std::string& root, std::string& error) {
    int status = 0;
    if (!run_tool({programs.wine, "reg", "add", "HKLM\\Software\\Zadorive\\Rerazoz", "/v", "Target",
                   "/d", root, "/f"},
                  "/dev/null", status, error)) {
        return false;
    }
    if (status != 0) {
        error = "wine reg could not set the install key (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

WineServer::~WineServer() {
    if (started_) {
        int status = 0;
        std::string ignored;
        run_tool({programs_.wineserver, "-k"}, "/dev/null", status, ignored);
    }
}

bool WineServer::start(std::string& error) {
    int status = 0;
    if (!run_tool({programs_.wineserver, "-p"}, "/dev/null", status, error)) {
        return false;
    }
    if (status != 0) {
        error = "a Wine server runs for the prefix already (end it with wineserver -k)";
        return false;
    }
    started_ = true;
    return true;
}
