// Letter case as Windows file and registry names ignore it here: ASCII A to Z only.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline char fold_ascii_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string fold_ascii_case(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = fold_ascii_case(c);
    }
    return folded;
}

inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return fold_ascii_case(x) == fold_ascii_case(y);
           });
}
