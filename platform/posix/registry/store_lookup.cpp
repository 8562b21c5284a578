/*
 * Records one search as a list in call order, emptied by forget_store_lookup(), whose last entry
 * alone decides whether there is an install key and which store gave it.
 */
#include "store_lookup.h"

namespace platform::posix {

namespace {

std::vector<StoreLook> g_looked_in;

} // namespace

std::string store_name(const StoreLook& look) {
    switch (look.kind) {
    case StoreKind::registry_file:
        return "the registry file \"" + look.path + "\"";
    case StoreKind::wine_prefix:
        return "the Wine prefix \"" + look.path + "\"";
    case StoreKind::variable:
        break;
    }
    // A variable is given by its bare name, without quotes or a word for its kind.
    return look.path;
}

void forget_store_lookup() {
    g_looked_in.clear();
}

void note_store_looked_in(StoreKind kind, const std::string& path, const std::string& found) {
    g_looked_in.push_back({kind, path, found, false});
}

void note_key_found_in(StoreKind kind, const std::string& path) {
    g_looked_in.push_back({kind, path, "the install key", true});
}

void note_key_unusable(const std::string& found) {
    // Without a key in the last entry this does nothing, so a second call can't replace the first
    // reason.
    if (!g_looked_in.empty() && g_looked_in.back().gave_key) {
        g_looked_in.back().found = found;
        g_looked_in.back().gave_key = false;
    }
}

const std::vector<StoreLook>& stores_looked_in() {
    return g_looked_in;
}

std::string install_key_store() {
    return !g_looked_in.empty() && g_looked_in.back().gave_key ? store_name(g_looked_in.back())
                                                               : std::string();
}

} // namespace platform::posix
