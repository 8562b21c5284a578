// The profile operations on launcher paths: a file is found whatever the case of its path,
// and a default is the answer only where the file or the key really is missing.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProfilePaths : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(dir / "Data/VT_Campaign.INI",
                   "[Campaign]\r\nscn_filename=a.scn\r\nNationality=0\r\nVariation=3\r\n");
        std::filesystem::create_directories(dir / "Empty");
    }
    ScratchDir dir;
    const std::string& root = dir.path();
};

TEST_F(ProfilePaths, ReadsFindTheFileInAnyCaseAndFallBackToTheDefault) {
    struct ReadCase {
        std::string file;
        const char* key;
        const char* default_value;
        std::string text; // read_profile_string, size 239
        unsigned number;  // read_profile_int, default 7
    };
    const std::vector<ReadCase> cases = {
        {root + "\\Data\\VT_Campaign.INI", "scn_filename", "", "a.scn", 0},
        {root + "\\DATA\\vt_campaign.ini", "scn_filename", "", "a.scn", 0},
        {root + "\\data\\VT_CAMPAIGN.INI", "Variation", "", "3", 3},
        // A value equal to the default, found under another case, is still the file's.
        {root + "\\DATA\\VT_CAMPAIGN.INI", "Nationality", "0", "0", 0},
        {root + "\\DATA\\VT_CAMPAIGN.INI", "missing", "dflt", "dflt", 7},
        // No file: a missing file in an existing directory reads as an empty one (quotes of
        // the default go), a missing directory as a file that can't be opened (they stay).
        {root + "\\empty\\none.ini", "scn_filename", "'q'", "q", 7},
        {root + "\\nodir\\none.ini", "scn_filename", "'q'", "'q'", 7},
    };
    // A snapshot finds its file as a single read does, so every answer is the same in one.
    for (const bool in_snapshot : {false, true}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(c.file + " " + c.key + (in_snapshot ? " in a snapshot" : ""));
            if (in_snapshot) {
                platform::begin_profile_snapshot(c.file);
            }
            EXPECT_EQ(
                platform::read_profile_string("Campaign", c.key, c.default_value, 239, c.file),
                c.text);
            EXPECT_EQ(platform::read_profile_int("Campaign", c.key, 7, c.file), c.number);
            platform::end_profile_snapshot();
        }
    }
}

TEST_F(ProfilePaths, ASnapshotIsOneReadingThatAWriteOrItsEndGivesUp) {
    const std::string file = root + "\\DATA\\VT_CAMPAIGN.INI";
    const auto read = [&](const char* key) {
        return platform::read_profile_string("Campaign", key, "", 239, file);
    };
    platform::begin_profile_snapshot(file);
    EXPECT_EQ(read("scn_filename"), "a.scn");
    write_file(dir / "Data/VT_Campaign.INI", "[Campaign]\r\nscn_filename=b.scn\r\n");
    EXPECT_EQ(read("scn_filename"), "a.scn");
    EXPECT_EQ(platform::read_profile_int("Campaign", "Variation", 0, file), 3u);
    // Another file is read as ever.
    EXPECT_EQ(platform::read_profile_string("Campaign", "scn_filename", "", 239,
                                            root + "/Data/VT_Campaign.INI"),
              "b.scn");

    ASSERT_TRUE(platform::write_profile_string("Campaign", "Variation", "1", file));
    EXPECT_EQ(read("Variation"), "1");
    EXPECT_EQ(read("scn_filename"), "b.scn");

    write_file(dir / "Data/VT_Campaign.INI", "[Campaign]\r\nscn_filename=c.scn\r\n");
    platform::end_profile_snapshot();
    EXPECT_EQ(read("scn_filename"), "c.scn");

    // A new bracket reads the file again, and begin ends an earlier one.
    platform::begin_profile_snapshot(file);
    EXPECT_EQ(read("scn_filename"), "c.scn");
    write_file(dir / "Data/VT_Campaign.INI", "[Campaign]\r\nscn_filename=d.scn\r\n");
    platform::begin_profile_snapshot(file);
    EXPECT_EQ(read("scn_filename"), "d.scn");
    platform::end_profile_snapshot();
}

TEST_F(ProfilePaths, AWriteChangesTheFileThatExistsInAnotherCase) {
    const std::string file = root + "\\DATA\\VT_CAMPAIGN.INI";
    ASSERT_TRUE(platform::write_profile_string("Campaign", "scn_filename", "b.scn", file));
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA"));
    EXPECT_EQ(platform::read_profile_string("Campaign", "scn_filename", "", 239,
                                            root + "/Data/VT_Campaign.INI"),
              "b.scn");
}

} // namespace
