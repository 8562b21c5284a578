// Byte-wise ASCII case handling; bytes above 127 are never changed.
#pragma once

#include <string>
#include <string_view>

// Turns a to z into A to Z in place, leaving every other byte as it is.
void upper_case_in_place(std::string& text);

// True when both texts have the same length and match byte for byte once A to Z are
// taken as a to z.
bool equal_ignoring_case(std::string_view left, std::string_view right);
