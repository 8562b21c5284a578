// The Linux launcher playing a Windows install in a Wine prefix, with nothing configured: the
// Windows stand-in child installed at C:\Games\Rerazoz under the upper-case names of a Windows
// install and without execute bits, the install key written into the prefix's registry with
// Wine's own `wine reg`, and no registry-editor file anywhere. The launcher finds the key in
// the prefix, maps C: through the prefix's drive links, and starts each child through Wine.
//
// A child started through Wine finds its module's full Windows path as the first word of its
// command line, where the Windows build's child finds the word the launcher passed
// (recorded_program); everything else a child records is the same under both builds.
//
// Environment: RRZ_WINE_CHILD (the stand-in as a GUI .exe), the 32-bit prefix in WINEPREFIX
// and, for the forms of 64-bit Windows, RRZ_WINE_PREFIX64, as tests/wine/run.sh prepares them.
#include "registry_forms.h"
#include "session.h"
#include "target.h"
#include "wine_registry_store.h"

#include <cstdlib>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr const char* WINDOWS_ROOT = "C:\\Games\\Rerazoz";
constexpr const char* MACHINE_STORE = "/etc/rerazoz/rerazoz.reg";

// The prefix a form's key goes into, before the store has written it.
fs::path prefix_for(const std::string& form) {
    const std::optional<RegistryForm> made = registry_form(form, WINDOWS_ROOT);
    const char* prefix = std::getenv(made && made->windows_64 ? "RRZ_WINE_PREFIX64" : "WINEPREFIX");
    return prefix ? prefix : "";
}

class PrefixTarget : public Target {
  public:
    explicit PrefixTarget(std::string child) : child_(std::move(child)), store_(on_path("wine")) {}

    std::string name() const override { return "prefix"; }

    // C:\Games\Rerazoz of the prefix that the form's key goes into, laid out afresh.
    fs::path install_root(const fs::path&, const std::string& registry_form) override {
        drive_c_ = prefix_for(registry_form) / "drive_c";
        const fs::path root = drive_c_ / "Games" / "Rerazoz";
        std::error_code ignored;
        fs::remove_all(root, ignored);
        return root;
    }

    void install_children(const fs::path& root, const std::vector<std::string>& missing) override {
        for (const std::string part : {"3d_Eriruvu_Vudozo", "mymenu", "gameProject.exe"}) {
            bool left_out = false;
            for (const std::string& m : missing) {
                left_out = left_out || m == part;
            }
            if (left_out) {
                continue;
            }
            // As copied from Windows media: upper case, ".exe" added, no execute bit.
            std::string file = part.ends_with(".exe") ? part : part + ".exe";
            for (char& c : file) {
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
            fs::copy_file(child_, root / file);
            fs::permissions(root / file, fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::others_read);
        }
    }

    std::string set_registry(const std::string& form, const fs::path&,
                             const fs::path& work) override {
        if (fs::exists(MACHINE_STORE)) {
            return std::string("a machine-wide registry-editor file ") + MACHINE_STORE +
                   " would be read before the prefix";
        }
        config_home_ = work / "config";
        const std::string cannot = store_.set(form, WINDOWS_ROOT, work);
        // The server keeps the registry in memory and saves it when it ends, as it does when a
        // player's installer has finished; the launcher reads what is saved.
        const std::string wineserver = on_path("wineserver");
        run_program({wineserver, "-k"}, work, store_.prefix_env(), 60);
        run_program({wineserver, "-w"}, work, store_.prefix_env(), 60);
        // A server started afresh for the first child would make that child's start slow, and
        // the sessions that count quick children would then count one less.
        run_program({wineserver, "-p"}, work, store_.prefix_env(), 60);
        return cannot;
    }

    // A directory of the prefix's drive C: as C:\..., any other through drive Z:.
    std::string platform_dir(const fs::path& dir) const override {
        const fs::path relative = dir.lexically_normal().lexically_relative(drive_c_);
        if (relative.empty() || relative.native().starts_with("..")) {
            return windows_form(dir);
        }
        std::string text = "C:\\" + (relative == "." ? std::string() : relative.string());
        for (char& c : text) {
            c = c == '/' ? '\\' : c;
        }
        return text;
    }

    // Wine puts the module's full Windows path first, spelled as the launcher named the file:
    // the command line's word, with ".exe" where the word has no extension.
    std::string recorded_program(const std::string& program, const fs::path& root) const override {
        const bool has_extension = program.find('.') != std::string::npos;
        return platform_dir(root) + "\\" + program + (has_extension ? "" : ".exe");
    }

    LaunchResult launch(const fs::path& start_dir, const std::vector<std::string>& args,
                        const std::vector<KeyValue>& env) override {
        std::vector<std::string> argv = {RRZ_LAUNCHER};
        argv.insert(argv.end(), args.begin(), args.end());
        // No store of the launcher's own: the prefix is the only one. No display: the alarm
        // is a line on standard error, as for the native Linux target.
        std::vector<KeyValue> all = {{"RERAZOZ_REGISTRY", ""},
                                     {"XDG_CONFIG_HOME", config_home_.string()},
                                     {"XDG_STATE_HOME", (config_home_ / "state").string()},
                                     {"XDG_RUNTIME_DIR", (config_home_ / "runtime").string()},
                                     {"DBUS_SESSION_BUS_ADDRESS", ""},
                                     {"DISPLAY", ""},
                                     {"WINEDEBUG", "-all"}};
        all.insert(all.end(), store_.prefix_env().begin(), store_.prefix_env().end());
        for (const KeyValue& kv : env) {
            // The stand-in opens its script and transcript as a Windows program.
            const bool for_child = kv.key.starts_with("RERAZOZ_STANDIN_") && !kv.value.empty() &&
                                   kv.value.front() == '/';
            all.push_back({kv.key, for_child ? windows_form(kv.value) : kv.value});
        }
        return run_program(argv, start_dir, all, 120);
    }

  private:
    std::string child_;
    WineRegistryStore store_;
    fs::path drive_c_;
    fs::path config_home_;
};

} // namespace

std::unique_ptr<Target> make_prefix_target() {
    const char* child = std::getenv("RRZ_WINE_CHILD");
    if (child == nullptr || std::getenv("WINEPREFIX") == nullptr) {
        std::cerr << "the prefix target needs RRZ_WINE_CHILD and WINEPREFIX\n";
        return nullptr;
    }
    return std::make_unique<PrefixTarget>(child);
}
