// Where the search for the install key looked, and where it found the key: what the player is
// told when there is no key, or when the root it gave leads nowhere.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

enum class StoreKind {
    registry_file, // a registry editor's file
    wine_prefix,   // a Wine prefix's machine hive
    variable,      // an environment variable that named no store (`path` is its name)
};

// What a store holds when its file is not there at all.
inline constexpr const char* NO_SUCH_FILE = "no such file";
// What a Wine prefix holds when its folder is not there, and when the game is not installed in
// it: the prefixes that want the game installed, where the others want mending.
inline constexpr const char* NO_SUCH_FOLDER = "no such folder";
inline constexpr const char* NOT_INSTALLED_THERE =
    "no install key (the game is not installed there)";

struct StoreLook {
    StoreKind kind;
    std::string path;
    std::string found; // what was there, short: "no such file", "no install key"
    bool gave_key = false;
};

// The store as the player reads it: "the registry file \"PATH\"", "the Wine prefix \"PATH\"".
std::string store_name(const StoreLook& look);

// Starts a new search: nothing looked in, no key found.
void forget_store_lookup();

// Notes that the search looked in a store and found `found` there, in the search's order.
void note_store_looked_in(StoreKind kind, const std::string& path, const std::string& found);

// Notes that the search took the install key from a store, the last it looks in.
void note_key_found_in(StoreKind kind, const std::string& path);

// Notes that the key's value, read after the search, gives no root: the store named last
// then gave no key either, and `found` says what it holds instead.
void note_key_unusable(const std::string& found);

// The stores looked in by the last search, in order.
const std::vector<StoreLook>& stores_looked_in();

// The name of the store that the last search took the install key from; empty when none.
std::string install_key_store();

} // namespace platform::posix
