// The target table built from the install root.
#include "paths/install_paths.h"
#include "paths/path_table.h"
#include "recording_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reset has to come first, since the script is set anew after it, and the registry value must
// be in place before the table is built. Each call replaces the table that target_path reads.
void build_from_registry(const std::string& root) {
    recording::reset();
    recording::script().registry_value = root;
    init_install_paths();
}

// A std::string can't be made from a null pointer, so an unfilled slot is turned into a text that
// no path equals and that reads well in a failure message.
std::string entry(int index) {
    const char* path = target_path(index);
    return path ? path : "(empty)";
}

// The three expected paths cover a sub-path of one level, no sub-path at all and one of several
// levels.
struct RootCase {
    const char* root;
    const char* data;
    const char* base;
    const char* debriefings;
};

class RootTable : public testing::TestWithParam<RootCase> {};

// The result is root, backslash, sub-path, after one trailing backslash has been taken off the
// root.
TEST_P(RootTable, EntriesJoinRootAndSubPath) {
    const RootCase& c = GetParam();
    build_from_registry(c.root);
    EXPECT_EQ(entry(PATH_DATA), c.data);
    EXPECT_EQ(entry(PATH_BASE), c.base);
    EXPECT_EQ(entry(PATH_DEBRIEFINGS), c.debriefings);
}

// "E:\Games\\" loses one of its two backslashes and gets one back as the joint, so the double one
// stays in each path. An empty root still gets the joint, which gives "\DATA\" and a bare "\" for
// the base.
INSTANTIATE_TEST_SUITE_P(
    Roots, RootTable,
    testing::Values(RootCase{"E:\\Games\\Rerazoz", "E:\\Games\\Rerazoz\\DATA\\",
                             "E:\\Games\\Rerazoz\\",
                             "E:\\Games\\Rerazoz\\DESERT\\Savegames\\Debriefings\\"},
                    RootCase{"E:\\Games\\Rerazoz\\", "E:\\Games\\Rerazoz\\DATA\\",
                             "E:\\Games\\Rerazoz\\",
                             "E:\\Games\\Rerazoz\\DESERT\\Savegames\\Debriefings\\"},
                    // Only one trailing backslash goes.
                    RootCase{"E:\\Games\\\\", "E:\\Games\\\\DATA\\", "E:\\Games\\\\",
                             "E:\\Games\\\\DESERT\\Savegames\\Debriefings\\"},
                    RootCase{"", "\\DATA\\", "\\", "\\DESERT\\Savegames\\Debriefings\\"},
                    // A forward slash is not a backslash and stays.
                    RootCase{"/opt/rerazoz/", "/opt/rerazoz/\\DATA\\", "/opt/rerazoz/\\",
                             "/opt/rerazoz/\\DESERT\\Savegames\\Debriefings\\"}));

TEST(PathTable, RootWithAndWithoutTrailingBackslashGiveTheSameTable) {
    build_from_registry("C:\\R");
    // The texts are copied out as strings, so the comparison does not depend on pointers taken
    // before the second build.
    std::string without[PATH_SLOT_COUNT];
    for (int i = 0; i < PATH_SLOT_COUNT; ++i) {
        without[i] = entry(i);
    }
    build_from_registry("C:\\R\\");
    for (int i = 0; i < PATH_SLOT_COUNT; ++i) {
        EXPECT_EQ(entry(i), without[i]) << "slot " << i;
    }
}

TEST(PathTable, OnlyTheTwentyThreeRowsAreFilled) {
    build_from_registry("C:\\R");
    for (int i = 0; i < PATH_SLOT_COUNT; ++i) {
        // Slots 0 to 6 and 20 to 35 are filled, 7 + 16 = 23 rows. The gap and the tail must give
        // null, not an empty string.
        const bool empty = (i >= 7 && i <= 19) || i >= 36;
        // Compares two truth values, so a filled slot that should be empty fails just as an empty
        // one that should be filled.
        EXPECT_EQ(target_path(i) == nullptr, empty) << "slot " << i;
    }
    EXPECT_EQ(entry(PATH_WAVS), "C:\\R\\WAVS\\");
    EXPECT_EQ(entry(PATH_UNIT_DATA), "C:\\R\\UnitData\\");
    EXPECT_EQ(entry(PATH_CAMPAIGN), "C:\\R\\Campaign\\");
}

TEST(PathTable, SharedSubPathsAreEqualStringsInTheirOwnSlots) {
    build_from_registry("C:\\R");
    // Each row lists slots that share a sub-path; -1 pads the shorter rows and stops the inner
    // loop.
    const int groups[][4] = {
        {PATH_DATA, PATH_DATA_2, -1, -1},
        {PATH_MENUS, PATH_MENUS_2, -1, -1},
        {PATH_CAMPAIGNS, PATH_CAMPAIGNS_2, PATH_CAMPAIGNS_3, PATH_CAMPAIGNS_4}};
    for (const auto& group : groups) {
        for (int i = 1; i < 4 && group[i] >= 0; ++i) {
            EXPECT_EQ(entry(group[i]), entry(group[0]));
            // Compares the pointers, where the line above compares the texts: equal strings must
            // still have separate storage for each slot.
            EXPECT_NE(target_path(group[i]), target_path(group[0]));
        }
    }
}

TEST(PathTable, MissingKeyTakesTheCurrentDirectoryAfterTheAlarm) {
    recording::reset();
    recording::script().key_opens = false;
    // The trailing backslash goes here as it does for a registry root, so the result is "D:\DATA\"
    // and not "D:\\DATA\".
    recording::script().current_dir = "D:\\";
    init_install_paths();
    EXPECT_EQ(entry(PATH_DATA), "D:\\DATA\\");
    EXPECT_EQ(entry(PATH_BASE), "D:\\");
    // With no key opened there is nothing to read or close. The alarm is shown before the current
    // directory is asked for, and that directory is checked for access by other users before it
    // becomes the root.
    EXPECT_EQ(recording::calls_text(), "open_install_key -> none\n"
                                       "show_alarm_box \"No Registry- Pathes\" "
                                       "\"Menusystem-Alarm\"\n"
                                       "get_current_dir -> D:\\\n"
                                       "dir_open_to_other_users D:\\ -> no\n");
}

// Here the key did open, so it has to be closed again although its value is of no use, and that
// happens before the alarm box.
TEST(PathTable, UnusableValueTakesTheAlarmPathAndClosesTheKey) {
    recording::reset();
    recording::script().value_usable = false;
    recording::script().current_dir = "C:\\Here";
    init_install_paths();
    EXPECT_EQ(entry(PATH_BASE), "C:\\Here\\");
    EXPECT_EQ(recording::calls_text(), "open_install_key -> key\n"
                                       "read_install_string Target 256 -> unusable\n"
                                       "close_install_key\n"
                                       "show_alarm_box \"No Registry- Pathes\" "
                                       "\"Menusystem-Alarm\"\n"
                                       "get_current_dir -> C:\\Here\n"
                                       "dir_open_to_other_users C:\\Here -> no\n");
}

// A current directory that others may fill gives no root at all, whichever way the registry
// failed, and the player is told why.
TEST(PathTable, ACurrentDirectoryOpenToOtherUsersGivesNoRoot) {
    // The unusable value plays a part only when the key opens; otherwise the missing key already
    // decides.
    for (const bool key_opens : {false, true}) {
        SCOPED_TRACE(key_opens ? "unusable value" : "missing key");
        // Needed in each round, so that the log examined below holds only that round's calls.
        recording::reset();
        recording::script().key_opens = key_opens;
        recording::script().value_usable = false;
        recording::script().current_dir = "/tmp";
        recording::script().dirs_open_to_others = {"/tmp"};
        // The return value tells the caller that there is no root to go on with.
        EXPECT_FALSE(init_install_paths());
        // Slots that normally hold a path must be null as well, so nothing from a table built
        // earlier may remain.
        for (int index = 0; index < 50; ++index) {
            EXPECT_EQ(target_path(index), nullptr) << index;
        }
        const std::string log = recording::calls_text();
        // Searches from the alarm on, because the registry calls before it differ between the two
        // rounds.
        EXPECT_NE(log.find("show_alarm_box \"No Registry- Pathes\" \"Menusystem-Alarm\"\n"
                           "get_current_dir -> /tmp\n"
                           "dir_open_to_other_users /tmp -> yes\n"
                           "write_notice_line no install root: the current directory \"/tmp\" "
                           "can be written by other users, so no program is "
                           "started from it and no DATA is read in it; the launcher ends\n"),
                  std::string::npos)
            << log;
        // The notice is the last call: nothing more is done once the directory has been refused.
        EXPECT_TRUE(log.ends_with("the launcher ends\n")) << log;
    }
}

// The trace gives the reason the root was not read: a value the registry can't give, or one
// that names no place on this system.
TEST(PathTable, TheTraceTellsWhyTheValueWasNotTaken) {
    // The flag picks the reason the platform gives for the failed read; the line is the whole
    // trace expected for it.
    struct ReasonCase {
        bool unreachable;
        std::string line;
    };
    const std::vector<ReasonCase> cases = {
        {false, "install root \"C:\\Here\" from the current directory (value \"Target\" "
                "missing, not a string or too long)"},
        {true, "install root \"C:\\Here\" from the current directory (value \"Target\" lies "
               "on no drive of this system)"},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.line);
        recording::reset();
        recording::script().trace_on = true;
        // The value is unusable in both cases, so the root comes from the current directory each
        // time and only the stated reason differs.
        recording::script().value_usable = false;
        recording::script().value_unreachable = c.unreachable;
        recording::script().current_dir = "C:\\Here";
        init_install_paths();
        EXPECT_EQ(entry(PATH_BASE), "C:\\Here\\");
        // Comparing the whole list also proves that a single line is traced.
        EXPECT_EQ(recording::trace_lines(), std::vector<std::string>{c.line});
    }
}

TEST(PathTable, ACurrentDirectoryThatCannotBeNamedStaysRelative) {
    recording::reset();
    recording::script().key_opens = false;
    // An empty name stands for a directory that can't be named. The root then becomes ".", unlike
    // an empty registry value, which would give paths that begin with a backslash.
    recording::script().current_dir = "";
    init_install_paths();
    EXPECT_EQ(entry(PATH_BASE), ".\\");
    EXPECT_EQ(entry(PATH_DATA), ".\\DATA\\");
}

TEST(PathTable, LongRootsAreHeldWhole) {
    recording::reset();
    recording::script().key_opens = false;
    // 4001 characters of root and 30 of sub-path make a path of 4031. A fixed buffer of the usual
    // Windows path length would cut it.
    recording::script().current_dir = "/" + std::string(4000, 'r');
    init_install_paths();
    EXPECT_EQ(entry(PATH_DEBRIEFINGS),
              "/" + std::string(4000, 'r') + "\\DESERT\\Savegames\\Debriefings\\");
}

} // namespace
