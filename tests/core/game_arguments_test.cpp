// The four game arguments from the campaign file.
#include "launcher/game_arguments.h"
#include "launcher/globals.h"
#include "recording_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const std::string CAMPAIGN_FILE = "E:\\R\\DATA\\VT_CAMPAIGN.INI";

struct Arguments {
    std::string scenario, theatre, nationality, variation;
};

Arguments read_with(const std::map<std::string, std::string>& keys) {
    recording::reset();
    g_campaign_file_path = CAMPAIGN_FILE;
    for (const auto& [key, value] : keys) {
        recording::child_writes(CAMPAIGN_FILE, "Campaign", key, value);
    }
    Arguments a;
    read_game_arguments(a.scenario, a.theatre, a.nationality, a.variation);
    return a;
}

struct TheatreCase {
    const char* cmp_file;
    const char* theatre;
};

class Theatre : public testing::TestWithParam<TheatreCase> {};

TEST_P(Theatre, CampaignFileNamesTheTheatre) {
    EXPECT_EQ(read_with({{"CMP_File", GetParam().cmp_file}}).theatre, GetParam().theatre);
}

INSTANTIATE_TEST_SUITE_P(
    CampaignFiles, Theatre,
    testing::Values(TheatreCase{"GDesert.CMP", "-Desert"}, TheatreCase{"USDesert.CMP", "-Desert"},
                    TheatreCase{"GNormandie.CMP", "-Normandy"},
                    TheatreCase{"USNormandie.CMP", "-Normandy"},
                    TheatreCase{"GItaly.CMP", "-Italy"}, TheatreCase{"USItaly.CMP", "-Italy"},
                    TheatreCase{"usnormandie.cmp", "-Normandy"},
                    TheatreCase{"USNORMANDIE.CMP", "-Normandy"},
                    // Only the full name matches.
                    TheatreCase{"USNormandie", ""}, TheatreCase{"USNormandie.CMP.bak", ""},
                    TheatreCase{"xGItaly.CMP", ""}, TheatreCase{"", ""},
                    // Case folding is A to Z only: 0xC9 and 0xE9 stay different.
                    TheatreCase{"G\xc9taly.CMP", ""}));

struct SwitchCase {
    const char* nationality;
    const char* variation;
    const char* nationality_switch;
    const char* variation_switch;
};

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, NumbersPickTheirRowOrRowZero) {
    const SwitchCase& c = GetParam();
    const Arguments a = read_with({{"Nationality", c.nationality}, {"Variation", c.variation}});
    EXPECT_EQ(a.nationality, c.nationality_switch);
    EXPECT_EQ(a.variation, c.variation_switch);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Switches,
                         testing::Values(SwitchCase{"0", "0", "-german", "-variationa"},
                                         SwitchCase{"1", "1", "-us", "-variationb"},
                                         SwitchCase{"1", "2", "-us", "-variationc"},
                                         // Outside the tables: the first row, never beyond.
                                         SwitchCase{"2", "3", "-german", "-variationa"},
                                         SwitchCase{"-1", "-1", "-german", "-variationa"},
                                         SwitchCase{"4294967295", "99", "-german", "-variationa"}));

TEST(GameArguments, OnlyTheScenarioGivesDefaultsForTheRest) {
    const Arguments a = read_with({{"scn_filename", "Tobruk 1941.scn"}});
    EXPECT_EQ(a.scenario, "Tobruk 1941.scn");
    EXPECT_EQ(a.theatre, "");
    EXPECT_EQ(a.nationality, "-german");
    EXPECT_EQ(a.variation, "-variationa");
}

TEST(GameArguments, TheatreIsEmptiedBeforeTheLookup) {
    recording::reset();
    g_campaign_file_path = CAMPAIGN_FILE;
    std::string scenario, theatre = "-Italy", nationality, variation;
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "CMP_File", "unknown.cmp");
    read_game_arguments(scenario, theatre, nationality, variation);
    EXPECT_EQ(theatre, "");
}

TEST(GameArguments, LongScenarioNamesAreCutTo238) {
    EXPECT_EQ(read_with({{"scn_filename", std::string(300, 's')}}).scenario, std::string(238, 's'));
}

} // namespace
