// The Windows launcher run by Wine: the install key through `wine reg`, the stand-in child
// built for Windows, and the alarm box dismissed through the X server.
//
// What the Linux build writes to standard error, the Windows build tells Windows: its trace
// goes to the debug output (OutputDebugStringA) and its alarm is a message box. Wine reports
// both on its own standard error through two debug channels; this target turns those
// reports back into the lines the Linux build writes, so one session table fits both:
//   warn:debugstr:OutputDebugStringA "rerazoz: ...\n"  ->  rerazoz: ...
//   trace:msgbox:MSGBOX_OnInit L"TEXT" (box dismissed) ->  CAPTION: TEXT
//
// The forms of the install key are written with `wine reg add`, each value with its own
// type. The forms of 64-bit Windows (a key under WOW6432Node) need a 64-bit prefix, where the
// 32-bit launcher reads the 32-bit view; the one value that `wine reg` can't store, a string
// without its NUL (Wine's reg and regedit add one), is written into the prefix's system.reg
// while no wineserver runs, in the form Wine itself saves such a value.
//
// Environment: RRZ_WINE_LAUNCHER (rerazoz.exe), RRZ_WINE_CHILD (the stand-in as .exe), the
// Wine prefix (WINEPREFIX, 32-bit) and X display that tests/wine/run.sh prepares, and
// RRZ_WINE_PREFIX64, a 64-bit prefix for the forms of 64-bit Windows.
#include "registry_forms.h"
#include "session.h"
#include "target.h"
#include "wine_registry_store.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* ALARM_CAPTION = "Menusystem-Alarm";

// Undoes the escapes of Wine's debug strings: \n \r \t \" \\ and \xNN (\xNNNN for wide text,
// which the messages here never need beyond ASCII).
std::string unescape_debug_string(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n' || next == 'r' || next == 't') {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
        } else if (next == 'x') {
            std::size_t digits = 0;
            while (digits < 4 && i + 1 + digits < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1 + digits]))) {
                ++digits;
            }
            out += static_cast<char>(std::stoul(text.substr(i + 1, digits), nullptr, 16));
            i += digits;
        } else {
            out += next;
        }
    }
    return out;
}

// The quoted text after `marker` on a line of Wine's debug output, or false. A text that
// Wine cut short (it ends in "...) keeps "..." at its end.
bool quoted_after(const std::string& line, const std::string& marker, std::string& text) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) {
        return false;
    }
    std::string rest = line.substr(at + marker.size());
    const bool cut = rest.size() >= 4 && rest.compare(rest.size() - 4, 4, "\"...") == 0;
    if (cut) {
        rest.resize(rest.size() - 3);
    }
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
        return false;
    }
    text = unescape_debug_string(rest.substr(1, rest.size() - 2)) + (cut ? "..." : "");
    return true;
}

// Wine's standard error with its reports of the debug output and of the message box turned
// into the Linux build's lines; every other line stays as it was.
std::string linux_style_stderr(const std::string& wine_stderr, bool alarm_dismissed) {
    std::istringstream lines(wine_stderr);
    std::string out;
    for (std::string line, text; std::getline(lines, line);) {
        if (quoted_after(line, ":warn:debugstr:OutputDebugStringA ", text)) {
            out += text;
        } else if (quoted_after(line, ":trace:msgbox:MSGBOX_OnInit L", text)) {
            if (alarm_dismissed) {
                out += std::string(ALARM_CAPTION) + ": " + text + "\n";
            }
        } else {
            out += line + "\n";
        }
    }
    return out;
}

class WineTarget : public Target {
  public:
    WineTarget(std::string launcher, std::string child)
        : launcher_(std::move(launcher)), child_(std::move(child)), wine_(on_path("wine")) {}

    std::string name() const override { return "wine"; }

    void install_children(const fs::path& root, const std::vector<std::string>& missing) override {
        for (const std::string part : {"3d_Eriruvu_Vudozo", "mymenu", "gameProject.exe"}) {
            bool left_out = false;
            for (const std::string& m : missing) {
                left_out = left_out || m == part;
            }
            // Windows finds a program by its name with ".exe" added when it has none.
            const std::string file = part.ends_with(".exe") ? part : part + ".exe";
            if (!left_out) {
                fs::copy_file(child_, root / file);
            }
        }
    }

    // Windows always has a registry, so "no-store" is a key that isn't there, like "no-key".
    std::string set_registry(const std::string& form, const fs::path& root,
                             const fs::path& work) override {
        work_ = work;
        return store_.set(form, windows_form(root), work);
    }

    std::string platform_dir(const fs::path& dir) const override { return windows_form(dir); }
    std::string traced_path(const fs::path& path) const override { return windows_form(path); }

    LaunchResult launch(const fs::path& start_dir, const std::vector<std::string>& args,
                        const std::vector<KeyValue>& env) override {
        std::vector<std::string> argv = {wine_, launcher_};
        argv.insert(argv.end(), args.begin(), args.end());
        // The two channels that carry the trace and the text of the message box.
        std::vector<KeyValue> all = {{"WINEDEBUG", "-all,warn+debugstr,trace+msgbox"}};
        all.insert(all.end(), store_.prefix_env().begin(), store_.prefix_env().end());
        for (const KeyValue& kv : env) {
            // Paths handed to the children are given in the form they open.
            const bool path = !kv.value.empty() && kv.value.front() == '/';
            all.push_back({kv.key, path ? windows_form(kv.value) : kv.value});
        }

        const fs::path stop = work_ / "alarm-watch.stop";
        const fs::path seen = work_ / "alarm-watch.log";
        std::thread watcher([&] { watch_for_alarm(stop, seen); });
        LaunchResult result = run_program(argv, start_dir, all, 60);
        std::ofstream(stop).put('\n');
        watcher.join();

        result.stderr_text = linux_style_stderr(result.stderr_text, fs::exists(seen));
        return result;
    }

  private:
    // Presses Return on the alarm box whenever one is up, until `stop` exists; writes one
    // line to `seen` per box dismissed. The box has the caption as its window name.
    void watch_for_alarm(const fs::path& stop, const fs::path& seen) const {
        const std::string loop =
            "while [ ! -e \"$1\" ]; do "
            "id=$(xdotool search --name \"^$3\\$\" 2>/dev/null | head -n 1); "
            "if [ -n \"$id\" ]; then xdotool windowfocus --sync \"$id\" key Return && "
            "echo \"$id\" >> \"$2\"; sleep 1; fi; "
            "sleep 0.1; done";
        run_program(
            {on_path("sh"), "-c", loop, "watch", stop.string(), seen.string(), ALARM_CAPTION},
            work_, {}, 70);
    }

    std::string launcher_;
    std::string child_;
    std::string wine_;
    fs::path work_;
    WineRegistryStore store_{wine_};
};

} // namespace

std::unique_ptr<Target> make_wine_target() {
    const char* launcher = std::getenv("RRZ_WINE_LAUNCHER");
    const char* child = std::getenv("RRZ_WINE_CHILD");
    if (launcher == nullptr || child == nullptr) {
        std::cerr << "the wine target needs RRZ_WINE_LAUNCHER and RRZ_WINE_CHILD\n";
        return nullptr;
    }
    return std::make_unique<WineTarget>(launcher, child);
}
