// Which files a program name stands for, and in which order the search offers them.
#include "program_search.h"
#include "scratch_dir.h"
#include "windows_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

// The rule, as the rows show it: ".exe" is also tried only for a bare name without a dot, slash or
// backslash. "mymenu" gives true, while "mymenu.", ".profile" and "./mymenu" give false. Upper
// case and a leading digit make no difference.
TEST(ProgramSearch, WhichNamesAlsoNameDotExe) {
    struct Case {
        const char* name;
        bool also_exe;
    };
    const Case cases[] = {
        {"mymenu", true},       {"3d_Eriruvu_Vudozo", true},
        {"MYMENU", true},       {"gameProject.exe", false}, // has an extension
        {"setup.bat", false},   {"a.b.c", false},
        {".profile", false},    {"mymenu.", false}, // ends in a dot
        {"sub\\mymenu", false},                     // holds a path
        {"sub/mymenu", false},  {"./mymenu", false},
    };
    for (const Case& c : cases) {
        // Adds the name to a failure message, since the expectation below would otherwise not say
        // which row failed. A failed row doesn't stop the rest.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(also_names_exe(c.name), c.also_exe);
    }
}

// One entry to create before a search. Its content stands for bytes and permission bits together,
// as lay_out writes them, so two values can share their bytes and differ in mode alone.
struct File {
    const char* path; // under the scratch directory; base/ is the current directory
    // Unscoped on purpose of use: the case table and the switch in lay_out write File::windows
    // without naming the enum.
    enum {
        native,
        windows,
        windows_16bit,
        damaged,
        text,            // a script without execute bits
        text_executable, // no script, with execute bits
        plain_text,      // no script, without execute bits
        empty,
        empty_executable,
        directory
    } content;
};

// One offer in a form that can be compared between runs: the scratch directory's own name is
// replaced before a value gets here.
struct Offered {
    std::string path; // as offered, "{BIN}" standing for the PATH directory
    ProgramKind kind;
    // The spelling that was asked for, where it leads to this file without doubt. A lone
    // MYMENU.EXE searched as "mymenu" has "./mymenu.exe" here. With mymenu.exe, MYMENU.exe and
    // mymenu.EXE side by side, the exact match has that spelling and the other two keep their own.
    std::string spelled_path;
    // EXPECT_EQ compares whole vectors of offers, so path, kind and spelled_path must all agree,
    // and so must the order.
    bool operator==(const Offered&) const = default;
};

// GoogleTest finds this through the argument's namespace and prints a failed comparison as
// "./MYMENU.EXE (windows, as ./mymenu.exe)" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Offered& o) {
    // The last branch takes whatever is left, so a new ProgramKind would be printed as native
    // until it gets a branch of its own.
    const char* kind = o.kind == ProgramKind::windows              ? " (windows, as "
                       : o.kind == ProgramKind::damaged_windows    ? " (damaged windows, as "
                       : o.kind == ProgramKind::unreadable_windows ? " (unreadable windows, as "
                       : o.kind == ProgramKind::not_a_program      ? " (not a program, as "
                                                                   : " (native, as ";
    return out << o.path << kind << o.spelled_path << ")";
}

struct SearchCase {
    const char* what;
    const char* name;
    // Several cases hold names that differ in case alone, so the scratch directory must lie on a
    // file system that tells case apart. Elsewhere MYMENU.exe and mymenu.exe would be one file and
    // the expected offers could not come out.
    std::vector<File> files;
    // In the order of the search. Inexact matches follow byte order, where 'M' (0x4D) sorts before
    // 'm' (0x6D): MYMENU.exe comes before mymenu.EXE. Empty where the name must find nothing.
    std::vector<Offered> offered;
};

// Short names that keep the table's rows narrow. unreadable_windows has none, as no case here
// expects it.
constexpr ProgramKind N = ProgramKind::native;
constexpr ProgramKind W = ProgramKind::windows;
constexpr ProgramKind D = ProgramKind::damaged_windows;
constexpr ProgramKind X = ProgramKind::not_a_program;

// Built at the first call and shared by both tests: one checks the full list of offers, the other
// its first entry. A new row is thus tested both ways.
const std::vector<SearchCase>& search_cases() {
    static const std::vector<SearchCase> cases = {
        {"an install copied from Windows: upper case, no execute bits",
         "mymenu",
         {{"base/MYMENU.EXE", File::windows}},
         {{"./MYMENU.EXE", W, "./mymenu.exe"}}},
        {"a native program and a Windows program of the same name: the native one first",
         "mymenu",
         {{"base/mymenu", File::native}, {"base/mymenu.exe", File::windows}},
         {{"./mymenu", N, "./mymenu"}, {"./mymenu.exe", W, "./mymenu.exe"}}},
        {"other case after the exact one, in byte order; an ambiguous spelling is not used",
         "mymenu",
         {{"base/MyMenu", File::native},
          {"base/mymenu.EXE", File::windows},
          {"base/MYMENU.exe", File::windows},
          {"base/mymenu.exe", File::windows}},
         {{"./MyMenu", N, "./mymenu"},
          {"./mymenu.exe", W, "./mymenu.exe"},
          {"./MYMENU.exe", W, "./MYMENU.exe"},
          {"./mymenu.EXE", W, "./mymenu.EXE"}}},
        {"the current directory's NAME.exe before a NAME along PATH",
         "mymenu",
         {{"bin/mymenu", File::native}, {"base/Mymenu.Exe", File::windows}},
         {{"./Mymenu.Exe", W, "./mymenu.exe"}, {"{BIN}/mymenu", N, "{BIN}/mymenu"}}},
        {"a Windows program without execute bits along PATH",
         "3d_Eriruvu_Vudozo",
         {{"bin/3D_ERIRUVU_VUDOZO.EXE", File::windows}},
         {{"{BIN}/3D_ERIRUVU_VUDOZO.EXE", W, "{BIN}/3d_Eriruvu_Vudozo.exe"}}},
        {"a native program named NAME.exe",
         "tool",
         {{"base/TOOL.EXE", File::native}},
         {{"./TOOL.EXE", N, "./tool.exe"}}},
        {"a name with an extension is taken as it stands",
         "gameProject.exe",
         {{"base/GAMEPROJECT.EXE", File::windows}, {"base/gameProject.exe.exe", File::windows}},
         {{"./GAMEPROJECT.EXE", W, "./gameProject.exe"}}},
        {"a name that ends in a dot is taken as it stands",
         "mymenu.",
         {{"base/mymenu.exe", File::windows}, {"base/MYMENU.", File::native}},
         {{"./MYMENU.", N, "./mymenu."}}},
        {"a path is taken as it stands, mapped without regard to case",
         "sub\\MyMenu",
         {{"base/SUB/MYMENU", File::native}, {"base/SUB/MYMENU.EXE", File::windows}},
         {{"SUB/MYMENU", N, "SUB/MYMENU"}}},
        {"a path to a Windows program",
         "Sub\\mymenu.exe",
         {{"base/sub/MyMenu.exe", File::windows}},
         {{"sub/MyMenu.exe", W, "sub/MyMenu.exe"}}},
        {"no programs: text without execute bits, a directory",
         "mymenu",
         {{"base/mymenu", File::text}, {"base/MYMENU.EXE", File::directory}},
         {}},
        {"a file with execute bits is offered as native, whatever it holds, unless named NAME.exe",
         "mymenu",
         {{"base/mymenu", File::text_executable}, {"base/MYMENU.EXE", File::text_executable}},
         {{"./mymenu", N, "./mymenu"}, {"./MYMENU.EXE", X, "./mymenu.exe"}}},
        {"a NAME.exe that is no program is offered as one, whatever its bits",
         "mymenu",
         {{"base/mymenu.exe", File::empty_executable},
          {"bin/MYMENU.EXE", File::plain_text},
          {"bin/mymenu", File::empty}},
         {{"./mymenu.exe", X, "./mymenu.exe"}, {"{BIN}/MYMENU.EXE", X, "{BIN}/mymenu.exe"}}},
        {"an empty NAME.exe before a native NAME along PATH",
         "mymenu",
         {{"base/MYMENU.EXE", File::empty}, {"bin/mymenu", File::native}},
         {{"./MYMENU.EXE", X, "./mymenu.exe"}, {"{BIN}/mymenu", N, "{BIN}/mymenu"}}},
        {"a native NAME.exe keeps the native rules: without execute bits it is passed over",
         "mymenu",
         {{"base/MYMENU.EXE", File::text}, {"bin/mymenu.exe", File::native}},
         {{"{BIN}/mymenu.exe", N, "{BIN}/mymenu.exe"}}},
        {"a name with its extension that is no program",
         "gameProject.exe",
         {{"base/GameProject.exe", File::plain_text}},
         {{"./GameProject.exe", X, "./gameProject.exe"}}},
        {"a path to a NAME.exe that is no program",
         "sub\\mymenu.exe",
         {{"base/SUB/MYMENU.EXE", File::empty}},
         {{"SUB/MYMENU.EXE", X, "SUB/MYMENU.EXE"}}},
        {"a 16-bit Windows program is a Windows program",
         "mymenu",
         {{"base/MYMENU.EXE", File::windows_16bit}},
         {{"./MYMENU.EXE", W, "./mymenu.exe"}}},
        {"a file that starts with MZ is offered as a damaged Windows program, whatever its bits",
         "mymenu",
         {{"base/MYMENU.EXE", File::damaged}, {"bin/mymenu", File::native}},
         {{"./MYMENU.EXE", D, "./mymenu.exe"}, {"{BIN}/mymenu", N, "{BIN}/mymenu"}}},
        {"an empty name names nothing", "", {{"base/x", File::native}}, {}},
    };
    return cases;
}

void lay_out(const ScratchDir& dir, const std::vector<File>& files) {
    for (const File& f : files) {
        const std::string path = dir / f.path;
        switch (f.content) {
        case File::native:
            // A shell script serves as the native program: the search never runs it, and it needs
            // no compiled binary.
            write_file(path, "#!/bin/sh\nexit 0\n", 0755);
            break;
        case File::windows:
            write_file(path, windows_image(), 0644);
            break;
        case File::windows_16bit:
            // Written without execute bits like the other Windows images: the cases expect Windows
            // programs to be found regardless of them.
            write_file(path, windows_image(0x80, "NE"), 0644);
            break;
        case File::damaged:
            // The image is cut to its first 96 bytes, so the start that marks it as a Windows file
            // stays while the rest is gone. The case expects damaged_windows for it.
            write_file(path, windows_image().substr(0, 0x60), 0644);
            break;
        case File::text:
            // The same bytes as the native program without its execute bits, so a different result
            // can come from the mode alone. Even as MYMENU.EXE it is passed over.
            write_file(path, "#!/bin/sh\nexit 0\n", 0644);
            break;
        case File::text_executable:
            // 111 bytes that are neither a script nor a Windows image. With execute bits it counts
            // as native under the name mymenu, but as not_a_program under MYMENU.EXE.
            write_file(path, "no program\n" + std::string(100, ' '), 0755);
            break;
        case File::plain_text:
            write_file(path, "no program\n" + std::string(100, ' '), 0644);
            break;
        case File::empty:
            write_file(path, "", 0644);
            break;
        case File::empty_executable:
            write_file(path, "", 0755);
            break;
        case File::directory:
            std::filesystem::create_directories(path);
            break;
        }
    }
}

class Search : public ::testing::Test {
  protected:
    // Sets up one case's files in a fresh scratch directory and makes base/ current.
    void prepare(const std::vector<File>& files) {
        // Called once per case within one test: emplace destroys the previous case's directory
        // object before it makes the next, so no files carry over between rows.
        dir_.emplace();
        // Both directories are made even if the case puts nothing in them: current_path throws for
        // a missing directory, and PATH should name a real one.
        std::filesystem::create_directories(*dir_ / "base");
        std::filesystem::create_directories(*dir_ / "bin");
        lay_out(*dir_, files);
        std::filesystem::current_path(*dir_ / "base");
        // The old guard is destroyed before the new one is constructed, so two guards for PATH
        // never overlap. PATH holds bin alone, which keeps programs of the host out of the
        // results.
        path_.emplace("PATH", *dir_ / "bin");
    }
    // Turns the scratch path, which is not known when the table is written, into "{BIN}": the bin
    // directory plus "/mymenu" becomes "{BIN}/mymenu". Offers relative to the current directory,
    // such as "./mymenu", pass through unchanged.
    std::string shown(std::string path) const {
        const std::string bin = *dir_ / "bin";
        if (path.starts_with(bin)) {
            path.replace(0, bin.size(), "{BIN}");
        }
        return path;
    }
    // Every file offered, when each is passed over.
    std::vector<Offered> all_offered(const std::string& name) {
        std::vector<Offered> offered;
        const bool taken = search_program(name, [&](const ProgramFile& file) {
            offered.push_back({shown(file.path), file.kind, shown(file.spelled_path)});
            // Refusing the file makes the search go on to the next candidate, which is how the
            // whole list gets collected.
            return false;
        });
        // With every offer refused, or none made, the search must report that nothing was taken.
        EXPECT_FALSE(taken);
        return offered;
    }

    // Members are destroyed in reverse order: the PATH guard first, then the scratch directory,
    // and this guard last. Keep the order in mind when adding a member.
    CurrentDirGuard restore_;
    std::optional<ScratchDir> dir_;
    std::optional<EnvGuard> path_;
};

TEST_F(Search, OrderOfTheFilesOffered) {
    for (const SearchCase& c : search_cases()) {
        SCOPED_TRACE(c.what);
        prepare(c.files);
        EXPECT_EQ(all_offered(c.name), c.offered);
    }
}

// The search ends with the first file taken: nothing after it is looked at.
TEST_F(Search, EndsWithTheFileTaken) {
    for (const SearchCase& c : search_cases()) {
        // Without an offer there is nothing to take: the search would return false, and front() on
        // an empty vector is undefined.
        if (c.offered.empty()) {
            continue;
        }
        SCOPED_TRACE(c.what);
        prepare(c.files);
        int offers = 0;
        std::string taken;
        EXPECT_TRUE(search_program(c.name, [&](const ProgramFile& file) {
            ++offers;
            taken = shown(file.path);
            return true;
        }));
        // Cases with two or more expected offers give this its weight: a search that went on after
        // the callback's true would count higher.
        EXPECT_EQ(offers, 1);
        EXPECT_EQ(taken, c.offered.front().path);
    }
}

} // namespace
