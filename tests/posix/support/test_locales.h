// Locales as a player's desktop sets them (de_DE.UTF-8 and the like), made with localedef
// into a folder of the test process's own and named by LOCPATH, so that a test can set LANG
// as a player does on a machine that has only C.UTF-8 installed.
#pragma once

#include "scratch_dir.h"

#include <cstdlib>
#include <set>
#include <string>

// Makes `locale` ("de_DE.UTF-8": a language, a territory and the UTF-8 character set) in the
// folder that LOCPATH names from then on; false where localedef or the locale's sources (the
// locales package) are missing.
inline bool make_test_locale(const std::string& locale) {
    static ScratchDir folder;
    static std::set<std::string> made;
    if (made.count(locale) == 0) {
        // Under the name the C library looks for whichever spelling of the character set the
        // environment gives ("UTF-8", "utf8"), as the installed locales are named.
        const std::string source = locale.substr(0, locale.find('.'));
        const std::string command = "PATH=/usr/bin:/bin:/usr/sbin:/sbin localedef -i " + source +
                                    " -f UTF-8 '" + folder.path() + "/" + source +
                                    ".utf8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            return false;
        }
        made.insert(locale);
    }
    ::setenv("LOCPATH", folder.path().c_str(), 1);
    return true;
}
