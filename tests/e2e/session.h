// End-to-end sessions: a table of whole launcher runs with scripted stand-in children,
// kept as text so that the Linux build and the Windows build under Wine run the same one.
//
// A session file holds sessions, each opened by a line "=== NAME". Lines, fields separated
// by one tab where a field may hold blanks:
//   registry FORM            a form of the install key (registry_forms.h); default root
//   settings FORM            present (default), absent, empty, directory
//   missing PART             that child program is not installed (mymenu, gameProject...)
//   no-program PART          in its place, an empty file under its Windows name (MYMENU.EXE),
//                            as a failed copy leaves it
//   args TEXT                arguments for the launcher
//   env NAME VALUE           environment for the launcher
//   menu KEY VALUE           key present in the menu-system file before the run
//   campaign KEY VALUE       key present in the campaign file before the run
//   script                   the following lines, up to "expect runs", are the children's
//                            script (see tools/standin/script.h)
//   expect runs              the following lines, up to the next "expect", are the runs:
//                            PROGRAM<TAB>DIR<TAB>ARG...; DIR is {BASE} for the base directory
//   expect key KEY VALUE     a key of section MenuSystem after the run ("" for none)
//   expect stderr TEXT       the launcher's standard error contains TEXT; {PATH:DATA/X} in it
//                            is that path below the root as the launcher's trace names it
//   expect no-stderr TEXT    ... and does not contain TEXT
// '#' starts a comment line outside scripts. " | " may stand for a tab anywhere.
#pragma once

#include "record_fields.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct KeyValue {
    std::string key;
    std::string value;
};

struct Session {
    std::string name;
    std::string file; // where it was read from, for messages
    std::string registry = "root";
    std::string settings = "present";
    std::vector<std::string> missing;
    std::vector<std::string> no_program;
    std::vector<std::string> args;
    std::vector<KeyValue> env;
    std::vector<KeyValue> menu_keys;
    std::vector<KeyValue> campaign_keys;
    std::string script;
    std::vector<std::vector<std::string>> runs;
    std::vector<KeyValue> expected_keys;
    std::vector<std::string> stderr_has;
    std::vector<std::string> stderr_lacks;
};

// Parses the sessions of one file's text; a malformed line is an error with its number.
std::vector<Session> parse_sessions(const std::string& text, const std::string& file,
                                    std::string& error);

// Every session of every *.session file in `dir`, in file-name order.
std::vector<Session> load_sessions(const std::filesystem::path& dir);
