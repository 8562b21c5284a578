// What the search for the install key looked in, for the log, and the lines below "No Registry-
// Pathes" on Linux: what kept the launcher from its key and the one step that mends it, naming
// the right file or prefix.
#include "alarm_texts.h"
#include "platform.h"
#include "scratch_dir.h"
#include "store_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform::posix;

// The registry texts here are parts to be joined: REG_HEADER alone makes a valid file without the
// install key, and with REG_KEY and a "Target" line after it, one that has the key. Lines end in
// CR LF, and the empty line closes the header.
const std::string REG_HEADER = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string REG_KEY = "[HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz]\r\n";
// A prefix's system.reg with a section of Wine's own and none of the game's, so it passes as a
// Wine registry file and still gives "no install key". A key section can be appended, as
// TheStoreOfAKeyFound does. Backslashes in key names are doubled in the file itself, hence four in
// the source.
const std::string HIVE = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n"
                         "\n#arch=win32\n\n[Software\\\\Wine] 1797616626\n";
// An absolute path that no variable set by search() moves into the scratch folder, so SetUp has to
// look for a real one.
const std::string MACHINE_STORE = "/etc/rerazoz/rerazoz.reg";

// What a search in one setting of the environment looked in and what the alarm then says.
struct Search {
    std::vector<std::string> looks; // "name: found"
    std::vector<std::string> alarm; // in English
    std::string trace;
    std::string key_store;
};

// Runs one whole lookup and then gathers what it recorded. A registry of std::nullopt leaves
// RERAZOZ_REGISTRY unset, which lets the search go through the usual stores; an empty string is a
// setting of its own and means no store at all.
Search search(const ScratchDir& dir, std::optional<std::string> registry) {
    // The four guards live until the return, so the lookup and the texts gathered after it see the
    // same environment.
    EnvGuard chosen("RERAZOZ_REGISTRY", registry);
    EnvGuard config("XDG_CONFIG_HOME", dir / "config");
    EnvGuard home("HOME", dir.path());
    EnvGuard prefix("WINEPREFIX", dir / "wine");
    platform::InstallKey* key = platform::open_install_key();
    std::string root;
    if (key != nullptr) {
        // The value itself is dropped. The read comes before the looks are gathered, so that
        // whatever it notes about "Target" is in the result.
        platform::read_install_string(key, "Target", 256, root);
    }
    platform::close_install_key(key);
    Search found;
    for (const StoreLook& look : stores_looked_in()) {
        found.looks.push_back(store_name(look) + ": " + look.found);
    }
    for (const PlayerText& line : registry_alarm_lines()) {
        found.alarm.push_back(line.english);
    }
    found.trace = stores_looked_in_line();
    found.key_store = install_key_store();
    return found;
}

class RegistryAlarm : public testing::Test {
  protected:
    void SetUp() override {
        struct stat info {};
        // A machine-wide file would be read ahead of the Wine prefix and spoil the expected "no
        // such file", so the test is skipped, not failed.
        if (::stat(MACHINE_STORE.c_str(), &info) == 0) {
            GTEST_SKIP() << MACHINE_STORE << " exists on this machine, and would be read";
        }
    }
    // The / binds tighter than the +, so the path is joined first and the quotation marks go round
    // the whole of it.
    std::string quoted(const std::string& name) const { return "\"" + dir_ / name + "\""; }
    ScratchDir dir_;
};

// The cases fix the order: the player's file, the machine's file, then the Wine prefix. A registry
// file that exists ends the search even without the key, so the fourth case has one look and not
// three. A file named by RERAZOZ_REGISTRY takes the place of all three stores.
TEST_F(RegistryAlarm, NamesEveryStoreInOrderAndTheStepThatMendsIt) {
    struct Case {
        const char* what;
        std::optional<std::string> registry;                    // RERAZOZ_REGISTRY
        std::vector<std::pair<std::string, std::string>> files; // written first
        std::vector<std::string> looks;
        std::vector<std::string> alarm;
    };
    const std::string machine = "the registry file \"" + MACHINE_STORE + "\": no such file";
    const std::string user_missing =
        "the registry file " + quoted("config/rerazoz/rerazoz.reg") + ": no such file";
    // The single quotes keep a shell from eating the backslashes, and /reg:32 picks the 32-bit
    // view of the registry.
    const std::string the_command =
        "WINEPREFIX=" + dir_ / "wine" +
        " wine reg add 'HKLM\\Software\\Zadorive\\Rerazoz' /reg:32 /v Target /d "
        "'C:\\Games\\Rerazoz' /f";
    const std::vector<std::string> install_or_point = {
        "Install the game with Wine, or tell the launcher where it is (your folder in place of "
        "C:\\Games\\Rerazoz):",
        the_command};
    // Puts a case's own first line before the steps shared by the cases where Wine is the store to
    // mend.
    auto with = [](std::string first, const std::vector<std::string>& rest) {
        std::vector<std::string> lines{std::move(first)};
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    const std::string write_into = "Write the game's folder into it, as \"man 6 rerazoz\" shows.";
    const Case cases[] = {
        {"nothing anywhere",
         std::nullopt,
         {},
         {user_missing, machine, "the Wine prefix " + quoted("wine") + ": no such folder"},
         with("The game is not installed in Wine (in " + quoted("wine") +
                  "), and no registry file names its folder.",
              install_or_point)},
        {"a prefix without the game",
         std::nullopt,
         {{"wine/system.reg", HIVE}},
         {user_missing, machine,
          "the Wine prefix " + quoted("wine") +
              ": no install key (the game is not installed there)"},
         with("The game is not installed in Wine (in " + quoted("wine") +
                  "), and no registry file names its folder.",
              install_or_point)},
        {"a prefix whose hive is no hive",
         std::nullopt,
         {{"wine/system.reg", "not a hive\n"}},
         {user_missing, machine,
          "the Wine prefix " + quoted("wine") + ": its system.reg is not a Wine registry file"},
         with("The game's entry in Wine (in " + quoted("wine") + ") can't be used.",
              install_or_point)},
        {"the player's own file without the key",
         std::nullopt,
         {{"config/rerazoz/rerazoz.reg", REG_HEADER}},
         {"the registry file " + quoted("config/rerazoz/rerazoz.reg") + ": no install key"},
         {"The registry file " + quoted("config/rerazoz/rerazoz.reg") +
              " does not say where the game is installed.",
          write_into}},
        {"RERAZOZ_REGISTRY naming a missing file",
         dir_ / "chosen.reg",
         {},
         {"the registry file " + quoted("chosen.reg") + ": no such file"},
         {"The registry file " + quoted("chosen.reg") +
              ", which the launcher was told to read, is not there.",
          "Create it with the game's folder in it, as \"man 6 rerazoz\" shows."}},
        {"RERAZOZ_REGISTRY empty",
         std::string(),
         {},
         {"RERAZOZ_REGISTRY: set but empty, so no store at all"},
         {"The launcher was told to read no registry file, so it can't tell where the game is.",
          "Start the game from its menu entry; the log names the setting that stood in the "
          "way."}},
        {"a key without a usable Target",
         dir_ / "chosen.reg",
         {{"chosen.reg", REG_HEADER + REG_KEY + "\"Target\"=dword:00000001\r\n"}},
         {"the registry file " + quoted("chosen.reg") +
          ": an install key without a usable \"Target\""},
         {"The registry file " + quoted("chosen.reg") +
              " does not say where the game is installed.",
          write_into}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scratch folder, so each starts by clearing what an earlier one
        // wrote. Without this the config file of the fourth case would end the search of a later
        // case that leaves RERAZOZ_REGISTRY unset. Removing a path that isn't there is no error.
        std::filesystem::remove_all(dir_ / "config");
        std::filesystem::remove_all(dir_ / "wine");
        std::filesystem::remove(dir_ / "chosen.reg");
        for (const auto& [name, content] : c.files) {
            write_file(dir_ / name, content);
        }
        const Search found = search(dir_, c.registry);
        EXPECT_EQ(found.looks, c.looks);
        // No case yields a usable root, and that includes the last, where the key exists but its
        // "Target" is a dword.
        EXPECT_EQ(found.key_store, "");
        EXPECT_EQ(found.alarm, c.alarm);
        for (const std::string& look : c.looks) {
            // The log writes "name (found)" where looks has "name: found". The split is at the
            // last ": ", since a name holds a path and may have one too; the + 2 skips the colon
            // and the space.
            const std::size_t colon = look.rfind(": ");
            EXPECT_NE(found.trace.find(look.substr(0, colon) + " (" + look.substr(colon + 2) + ")"),
                      std::string::npos)
                << found.trace;
        }
    }
}

// The store that gave the key is the one the box of a root that can't be entered names.
TEST_F(RegistryAlarm, TheStoreOfAKeyFound) {
    // The folder /nowhere need not exist: the store is named for the key it gave, before anyone
    // enters the root.
    write_file(dir_ / "chosen.reg", REG_HEADER + REG_KEY + "\"Target\"=\"/nowhere\"\r\n");
    EXPECT_EQ(search(dir_, dir_ / "chosen.reg").key_store,
              "the registry file " + quoted("chosen.reg"));
    // chosen.reg is still there, but with RERAZOZ_REGISTRY unset nothing points to it, so the
    // search goes on to the prefix.
    write_file(dir_ / "wine/system.reg", HIVE + "\n[Software\\\\Zadorive\\\\Rerazoz] 1\n"
                                                "\"Target\"=\"C:\\\\Games\\\\Rerazoz\"\n");
    std::filesystem::create_directories(dir_ / "wine/dosdevices");
    // Wine finds drive C: through this link. It may be made before its target, as a symbolic link
    // can dangle, but both have to be there when the search runs.
    std::filesystem::create_directory_symlink(dir_ / "wine/drive_c", dir_ / "wine/dosdevices/c:");
    std::filesystem::create_directories(dir_ / "wine/drive_c");
    EXPECT_EQ(search(dir_, std::nullopt).key_store, "the Wine prefix " + quoted("wine"));
}

} // namespace
