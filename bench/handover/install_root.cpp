#include "install_root.h"

#include "handover_log.h"
#include "profile_engine.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The menu-system file as each run finds it: "Call_to" differs from "Start", so the
// launcher's first write changes the file, as it does after a session that ended.
constexpr const char* MENU_SYSTEM_START =
    "[MenuSystem]\r\nCall_to=Exit\r\nRestart=NO\r\nEnds_in=OK\r\n";

// One mission for every game run; the launcher turns it into the switches below.
constexpr const char* CAMPAIGN_FILE = "[Campaign]\r\nscn_filename=bench.scn\r\n"
                                      "CMP_File=GItaly.CMP\r\nNationality=1\r\nVariation=2\r\n";
constexpr const char* GAME_COMMAND = "gameProject.exe bench.scn -Italy -us -variationc";

// The suffix that each game mode, in the order of handover::MENU_CHOICES, adds.
constexpr const char* MODE_SUFFIXES[] = {"", "", "", " -multi", " -Self"};
static_assert(std::size(MODE_SUFFIXES) == handover::MODE_COUNT);

// The children under the names the launcher starts them by, and as a Windows install has them.
constexpr const char* CHILD_NAMES[] = {"mymenu", "gameProject.exe"};
constexpr const char* WINDOWS_CHILD_NAMES[] = {"MYMENU.EXE", "GAMEPROJECT.EXE"};

// A Linux path as a Windows program under Wine names it: drive Z: is the root.
std::string windows_path(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

bool copy_children(const std::string& child, const fs::path& root, ChildKind kind,
                   std::string& error) {
    const bool windows = kind == ChildKind::windows;
    std::error_code failure;
    for (const char* name : windows ? WINDOWS_CHILD_NAMES : CHILD_NAMES) {
        fs::copy_file(child, root / name, fs::copy_options::overwrite_existing, failure);
        if (!failure && windows) {
            fs::permissions(root / name, fs::perms(0644), failure);
        }
        if (failure) {
            error = "can't copy the child " + child + ": " + failure.message();
            return false;
        }
    }
    return true;
}

bool write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

bool lay_out_install_root(const std::string& work, const std::string& child, ChildKind kind,
                          InstallRoot& out, std::string& error) {
    std::error_code failure;
    // Absolute, since the programs and children run in the root, not where the driver does.
    const fs::path base = fs::absolute(work, failure);
    const fs::path root = base / "root";
    fs::create_directories(root / "DATA", failure);
    if (failure) {
        error = "can't create " + (root / "DATA").string() + ": " + failure.message();
        return false;
    }
    if (!copy_children(child, root, kind, error)) {
        return false;
    }
    out.root = root.string();
    out.registry_file = (base / "rerazoz.reg").string();
    out.menu_system_file = (root / "DATA" / "VT_MENUSYSTEM.INI").string();
    out.log_file = (base / "handover.log").string();
    const bool windows = kind == ChildKind::windows;
    out.child_menu_system_file =
        windows ? windows_path(out.menu_system_file) : out.menu_system_file;
    out.child_log_file = windows ? windows_path(out.log_file) : out.log_file;
    out.child_root = windows ? windows_path(out.root) : out.root;
    // "mymenu" names MYMENU.EXE; the launcher gives Wine the name with the extension it found.
    out.menu_command = windows ? "mymenu.exe" : "mymenu";
    out.game_commands.clear();
    for (const char* suffix : MODE_SUFFIXES) {
        out.game_commands.push_back(std::string(GAME_COMMAND) + suffix);
    }
    // The registry file's strings escape only backslash and quote; the root is a Linux
    // path, so it holds neither in any sane work directory.
    const std::string registry = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n"
                                 "\"Target\"=\"" +
                                 out.root + "\"\r\n";
    if (out.root.find_first_of("\\\"") != std::string::npos ||
        !write_file(out.registry_file, registry) ||
        !write_file(root / "DATA" / "VT_CAMPAIGN.INI", CAMPAIGN_FILE) ||
        !write_file(root / "DATA" / "SETTING.HAL", "bench\r\n")) {
        error = "can't write the install root's files in " + out.root;
        return false;
    }
    return reset_for_run(out, error);
}

bool reset_for_run(const InstallRoot& install, std::string& error) {
    if (!write_file(install.menu_system_file, MENU_SYSTEM_START) ||
        !write_file(install.log_file, "")) {
        error = "can't reset " + install.menu_system_file + " and " + install.log_file;
        return false;
    }
    return true;
}

std::string menu_system_value(const InstallRoot& install, const char* key) {
    return profile_engine::get_string(install.menu_system_file, "MenuSystem", key, "",
                                      profile_engine::NO_LIMIT);
}
