// The table of profile cases that the differential probe runs, once against the real Windows
// profile API (under Wine) and once against the Linux profile engine. Generated, never read
// from a file, so that both builds run exactly the same cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace profile_cases {

struct Operation {
    enum Kind { get, get_int, set } kind = get;
    std::string section;
    std::string key;
    std::string text; // the default of a get, the value of a set
    std::uint32_t size = 239;
    std::int32_t number_default = 0;
};

// Where the case's file lives.
enum class Place {
    file,        // cNNNNN.ini in the work directory (missing when `content` is absent)
    missing_dir, // a file in a directory that does not exist
    directory,   // the path names a directory
};

struct Case {
    std::string title;
    Place place = Place::file;
    bool exists = true;
    std::string content;
    std::vector<Operation> operations;
    // Read after every set, so that each write is judged by what every key reads afterwards.
    std::vector<Operation> probes;
};

std::vector<Case> all_cases();

} // namespace profile_cases
