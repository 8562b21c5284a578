// The templates of the player's texts: their placeholders filled, and a translation taken only
// when it names the arguments that the English names.
#include "text_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::posix;

TEST(TextTemplate, FillsEachPlaceholderAndNothingElse) {
    const std::vector<std::string> two{"/g", "mymenu"};
    struct Case {
        const char* text;
        std::string filled;
    };
    const Case cases[] = {
        {"no placeholder", "no placeholder"},
        {"%s in %s", "/g in mymenu"},
        {"%2$s in %1$s", "mymenu in /g"},
        {"%1$s, %1$s", "/g, /g"},
        {"%2$s then %s", "mymenu then "}, // a bare one after a numbered one: the next
        {"100%% of %s", "100% of /g"},
        {"%d %n %x %", "%d %n %x %"},
        {"%0$s %3$s %1234$s", "%0$s  %1234$s"}, // no argument 0; none 3; four digits are none
        {"%s%s%s", "/gmymenu"},
        {"%", "%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filled(c.text, two), c.filled) << c.text;
    }
}

TEST(TextTemplate, ATranslationMustNameTheSameArguments) {
    struct Case {
        const char* original;
        const char* translation;
        bool same;
    };
    const Case cases[] = {
        {"%s in %s", "%2$s dans %1$s", true},
        {"%s in %s", "in %s", false},
        {"%s in %s", "%s %s %s", false},
        {"%s", "%2$s", false},
        {"%s", "%s %%", true},
        {"none", "keine", true},
        {"none", "keine %s", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_placeholders(c.original, c.translation), c.same) << c.translation;
    }
    EXPECT_TRUE(names_no_other_arguments("(%s more lines)", "(one more line)"));
    EXPECT_FALSE(names_no_other_arguments("(%s more lines)", "(%2$s more lines)"));
}

} // namespace
