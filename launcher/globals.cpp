#include "launcher/globals.h"

std::string g_campaign_file_path;
std::string g_menu_system_file_path;
std::string g_base_directory;
