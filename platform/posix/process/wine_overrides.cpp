/*
 * Looks up DLL names in override lists and joins two lists without overriding the first. Both
 * public functions cut a list at ';' and split each entry into names and mode. merged_overrides
 * asks overrides_name about each added name, so both use the same comparison.
 */
#include "wine_overrides.h"

#include "ascii_case.h"

#include <vector>

namespace platform::posix {

namespace {

constexpr std::string_view NAME_SEPARATORS = ", \t";

// Cuts `text` at each of `separators`, leaving out the empty pieces.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(separators);
        // Position 0 means a leading or doubled separator: ",a,,b" gives "a" and "b". With npos,
        // substr takes the whole rest.
        if (end != 0) {
            out.push_back(text.substr(0, end));
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

// A DLL's name as Wine compares it: no drive, no directory, no ".dll".
std::string_view base_name(std::string_view name) {
    // The drive is cut separately because "c:ddraw.dll" has no slash to cut at. "C:\dir\DDRAW.DLL"
    // becomes "DDRAW"; its case stays, as callers compare without it.
    if (name.size() >= 2 && name[1] == ':') {
        name.remove_prefix(2);
    }
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (name.size() >= 4 && equal_ignoring_ascii_case(name.substr(name.size() - 4), ".dll")) {
        name.remove_suffix(4);
    }
    return name;
}

// The DLL names of an entry, and its mode after '='; false for an entry without '=', which
// Wine passes over.
bool split_entry(std::string_view entry, std::vector<std::string_view>& names,
                 std::string_view& mode) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    names = pieces(entry.substr(0, equals), NAME_SEPARATORS);
    mode = entry.substr(equals + 1);
    return true;
}

} // namespace

bool overrides_name(std::string_view overrides, std::string_view dll) {
    for (const std::string_view entry : pieces(overrides, ";")) {
        std::vector<std::string_view> names;
        std::string_view mode;
        if (!split_entry(entry, names, mode)) {
            continue;
        }
        for (const std::string_view name : names) {
            if (equal_ignoring_ascii_case(base_name(name), base_name(dll))) {
                return true;
            }
        }
    }
    return false;
}

// With `own` "ddraw=n" and `added` "ddraw,dsound=b;ddraw.dll=b", the first entry keeps "dsound",
// the second keeps nothing, and the result is "ddraw=n;dsound=b". Names are checked against `own`
// alone, so repeats within `added` stay.
std::string merged_overrides(std::string_view own, std::string_view added) {
    std::string merged(own);
    for (const std::string_view entry : pieces(added, ";")) {
        std::vector<std::string_view> names;
        std::string_view mode;
        if (!split_entry(entry, names, mode)) {
            continue;
        }
        std::string kept;
        for (const std::string_view name : names) {
            if (!overrides_name(own, name)) {
                kept += (kept.empty() ? "" : ",") + std::string(name);
            }
        }
        if (kept.empty()) {
            continue;
        }
        // An empty `own` gets no leading ';', and one that already ends in ';' gets no second.
        if (!merged.empty() && !merged.ends_with(';')) {
            merged += ';';
        }
        merged += kept + "=" + std::string(mode);
    }
    return merged;
}

} // namespace platform::posix
