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
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.file + " " + c.key);
        EXPECT_EQ(platform::read_profile_string("Campaign", c.key, c.default_value, 239, c.file),
                  c.text);
        EXPECT_EQ(platform::read_profile_int("Campaign", c.key, 7, c.file), c.number);
    }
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
