// The Linux launcher, run natively with its registry file named by RERAZOZ_REGISTRY.
#include "registry_forms.h"
#include "session.h"
#include "target.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LinuxTarget : public Target {
  public:
    std::string name() const override { return "linux"; }

    void install_children(const fs::path& root, const std::vector<std::string>& missing) override {
        for (const char* part : {"3d_Eriruvu_Vudozo", "mymenu", "gameProject.exe"}) {
            bool left_out = false;
            for (const std::string& m : missing) {
                left_out = left_out || m == part;
            }
            if (!left_out) {
                fs::copy_file(RRZ_STANDIN, root / part);
            }
        }
    }

    std::string set_registry(const std::string& form, const fs::path& root,
                             const fs::path& work) override {
        registry_ = work / "rerazoz.reg";
        config_home_ = work / "config";
        const std::optional<RegistryForm> made = registry_form(form, root.string());
        if (!made) {
            return "no registry form \"" + form + "\" for this root";
        }
        if (made->store) {
            std::ofstream(registry_, std::ios::binary) << registry_file_text(*made);
        }
        return "";
    }

    std::string platform_dir(const fs::path& dir) const override { return dir.string(); }

    LaunchResult launch(const fs::path& start_dir, const std::vector<std::string>& args,
                        const std::vector<KeyValue>& env) override {
        std::vector<std::string> argv = {RRZ_LAUNCHER};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<KeyValue> all = {{"RERAZOZ_REGISTRY", registry_.string()},
                                     {"XDG_CONFIG_HOME", config_home_.string()},
                                     {"XDG_STATE_HOME", (config_home_ / "state").string()},
                                     {"XDG_RUNTIME_DIR", (config_home_ / "runtime").string()},
                                     {"DBUS_SESSION_BUS_ADDRESS", ""},
                                     // No display: the alarm is a line on standard error.
                                     {"DISPLAY", ""}};
        all.insert(all.end(), env.begin(), env.end());
        return run_program(argv, start_dir, all, 60);
    }

  private:
    fs::path registry_;
    fs::path config_home_;
};

} // namespace

std::unique_ptr<Target> make_linux_target() {
    return std::make_unique<LinuxTarget>();
}
