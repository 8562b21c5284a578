#include "paths/path_table.h"

namespace {

struct PathRow {
    int index;
    const char* sub_path; // null: the root itself with one backslash
};

// The order in which the entries are built; several indices share a sub-path and still
// get their own copy.
constexpr PathRow PATH_ROWS[] = {
    {PATH_MENUS, "\\DESERT\\Menus\\"},
    {PATH_MENUS_2, "\\DESERT\\Menus\\"},
    {PATH_BITMAPS, "\\DESERT\\Bitmaps\\"},
    {PATH_DESERT, "\\DESERT\\"},
    {PATH_CAMPAIGNS, "\\DESERT\\Campaigns\\"},
    {PATH_CAMPAIGNS_2, "\\DESERT\\Campaigns\\"},
    {PATH_CAMPAIGNS_3, "\\DESERT\\Campaigns\\"},
    {PATH_CAMPAIGN, "\\Campaign\\"},
    {PATH_CAMPAIGNS_4, "\\DESERT\\Campaigns\\"},
    {PATH_SAVEGAMES, "\\DESERT\\Savegames\\"},
    {PATH_DATA_2, "\\DATA\\"},
    {PATH_DEBRIEFINGS, "\\DESERT\\Savegames\\Debriefings\\"},
    {PATH_MOVIES, "\\DESERT\\Movies\\"},
    {PATH_SCENARIO, "\\Scenario\\"},
    {PATH_DESERT_WAVS, "\\DESERT\\Wavs\\"},
    {PATH_BASE, nullptr},
    {PATH_DATA, "\\DATA\\"},
    {PATH_DESERT_OBJ, "\\DESERT_OBJ\\"},
    {PATH_ITALY_OBJ, "\\ITALY_OBJ\\"},
    {PATH_NORMANDY_OBJ, "\\NORMANDY_OBJ\\"},
    {PATH_UNIT_DATA, "\\UnitData\\"},
    {PATH_TEXTURE, "\\TEXTURE\\"},
    {PATH_WAVS, "\\WAVS\\"},
};

} // namespace

void make_path_entry(PathTable& table, const std::string& root, const char* sub_path, int index) {
    table.slots[index] = std::make_unique<std::string>(root + (sub_path ? sub_path : "\\"));
}

void fill_path_table(const std::string& root, PathTable& table) {
    for (const PathRow& row : PATH_ROWS) {
        make_path_entry(table, root, row.sub_path, row.index);
    }
}
