// Quoting of one command-line argument by the Microsoft C runtime's parsing rules.
#pragma once

#include <string>

// Returns `argument` such that a command line split by the Microsoft C runtime's rules
// yields it back as exactly one argument. An argument without blank, tab or double
// quote is returned unchanged (the empty one included); any other is put in double
// quotes, with backslashes doubled only where they come before a quote.
std::string quote_argument(const std::string& argument);
