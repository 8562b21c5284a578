// The four game arguments, read from the campaign file before every game run.
#pragma once

#include <string>

// The campaign files, row by row, and the theatre switch of each row.
inline constexpr const char* CAMPAIGN_FILES[] = {"GDesert.CMP",    "USDesert.CMP",
                                                 "GNormandie.CMP", "USNormandie.CMP",
                                                 "GItaly.CMP",     "USItaly.CMP"};
inline constexpr const char* THEATRE_SWITCHES[] = {"-Desert",   "-Desert", "-Normandy",
                                                   "-Normandy", "-Italy",  "-Italy"};
// Indexed by the value of "Nationality" and of "Variation".
inline constexpr const char* NATIONALITY_SWITCHES[] = {"-german", "-us"};
inline constexpr const char* VARIATION_SWITCHES[] = {"-variationa", "-variationb", "-variationc"};

// Fills the four outputs from section "Campaign" of the campaign file as it is now:
// "scn_filename" unchanged (at most 238 characters), the theatre switch of the first
// campaign file that "CMP_File" names (ignoring the case of A to Z; empty when none),
// and the switches for "Nationality" and "Variation". A number outside its table gives
// the table's first switch, as a missing key does.
void read_game_arguments(std::string& scenario_file_name, std::string& theatre_switch,
                         std::string& nationality_switch, std::string& variation_switch);
