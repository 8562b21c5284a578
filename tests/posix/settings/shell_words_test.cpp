// A wrapper's words, cut as a shell cuts them, with nothing expanded.
#include "shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::posix::split_shell_words;
using Words = std::vector<std::string>;

TEST(ShellWords, SplitAsAShellSplits) {
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"gamemoderun mangohud --dlsym", {"gamemoderun", "mangohud", "--dlsym"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"", {}},
        {"env 'A=two words' \"B=x y\"", {"env", "A=two words", "B=x y"}},
        {"a\"b c\"d", {"ab cd"}},
        {"''", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"one\\ word", {"one word"}},
        {"'\\n stays' \"\\$ \\\" \\\\ \\x\"", {"\\n stays", "$ \" \\ \\x"}},
        {"$HOME ~/bin *.exe", {"$HOME", "~/bin", "*.exe"}},
        {"'a | b' \\; \"&\"", {"a | b", ";", "&"}},
    };
    for (const Case& c : cases) {
        const auto split = split_shell_words(c.text);
        EXPECT_EQ(split.error.english, "") << c.text;
        EXPECT_EQ(split.words, c.words) << c.text;
    }
}

TEST(ShellWords, WhatNoShellIsThereToRead) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"foo \"bar", "has a double quote (\") that is never closed"},
        {"foo 'bar", "has a single quote (') that is never closed"},
        {"foo bar\\", "ends in a backslash"},
        {"a | b", "holds the shell's operator \"|\", and no shell runs the wrapper (quote it to "
                  "pass it on)"},
        {"a&&b", "holds the shell's operator \"&\", and no shell runs the wrapper (quote it to "
                 "pass it on)"},
        {"x >log", "holds the shell's operator \">\", and no shell runs the wrapper (quote it to "
                   "pass it on)"},
        {"$(cmd)", "holds the shell's operator \"(\", and no shell runs the wrapper (quote it to "
                   "pass it on)"},
    };
    for (const Case& c : cases) {
        const auto split = split_shell_words(c.text);
        EXPECT_EQ(split.error.english, c.error) << c.text;
        EXPECT_TRUE(split.words.empty()) << c.text;
    }
}

} // namespace
