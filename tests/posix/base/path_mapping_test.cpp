// Launcher paths (backslashes, any letter case) mapped onto the Linux file system.
#include "path_mapping.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

class PathMapping : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(dir / "Data/Menus/menu.INI", "");
        write_file(dir / "Aa/x", "");
        write_file(dir / "aA/y", "");
        write_file(dir / "\xC3\x84rger", "");
    }
    ScratchDir dir;
    const std::string& root = dir.path();
};

struct MappingCase {
    std::string given;
    std::string native;
};

TEST_F(PathMapping, AbsolutePaths) {
    const std::vector<MappingCase> cases = {
        {root + "/Data/Menus/menu.INI", root + "/Data/Menus/menu.INI"},
        {root + "\\DATA\\menus\\MENU.ini", root + "/Data/Menus/menu.INI"},
        // A file about to be created keeps its name in the directory found.
        {root + "\\data\\New.ini", root + "/Data/New.ini"},
        {root + "\\data\\nodir\\x\\y", root + "/Data/nodir/x/y"},
        {root + "\\DATA\\", root + "/Data/"},
        // Runs of separators stay as they are; they mean one.
        {root + "//DATA\\\\menus/\\", root + "//Data//Menus//"},
        {root + "\\data\\..\\DATA\\.\\menus", root + "/Data/../Data/./Menus"},
        {root + "\\nothing\\..\\DATA", root + "/nothing/../DATA"},
        // Exact names win; among several that differ in case only, the byte-wise smallest.
        {root + "\\aA\\Y", root + "/aA/y"},
        {root + "\\AA\\X", root + "/Aa/x"},
        // Letters beyond ASCII are not folded.
        {root + "/\xC3\xA4rger", root + "/\xC3\xA4rger"},
        {root + "/\xC3\x84RGER", root + "/\xC3\x84rger"},
        {"/", "/"},
        {"", ""},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(native_path(c.given), c.native);
    }
}

TEST_F(PathMapping, RelativePathsStayRelative) {
    CurrentDirGuard restore;
    std::filesystem::current_path(root);
    const std::vector<MappingCase> cases = {
        {"data\\menus\\MENU.INI", "Data/Menus/menu.INI"},
        {".\\DATA\\new", "./Data/new"},
        {"DATA", "Data"},
        {"missing\\file", "missing/file"},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(native_path(c.given), c.native);
    }
}

// A root far longer than any fixed path buffer: 39 names of 100 characters.
TEST_F(PathMapping, LongRoot) {
    std::string long_root = root;
    for (int level = 0; level < 39; ++level) {
        long_root += "/Level" + std::string(94, static_cast<char>('a' + level % 26));
    }
    write_file(long_root + "/DATA/SETTING.HAL", "");
    ASSERT_GT(long_root.size(), 3900u);
    std::string given = long_root + "\\data\\setting.hal";
    for (std::size_t i = root.size(); i < given.size(); ++i) {
        if (given[i] == 'L') {
            given[i] = 'l';
        }
    }
    EXPECT_EQ(native_path(given), long_root + "/DATA/SETTING.HAL");
    EXPECT_EQ(native_path(long_root + "\\DATA\\new.ini"), long_root + "/DATA/new.ini");
}

} // namespace
