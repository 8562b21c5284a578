// What the box draws of any bytes, and how large: the text made drawable UTF-8, and the dpi
// from the desktop's resource or the screen's size, kept sane whatever they say.
#include "text_size.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace platform::posix;

// Held as a std::string so that the tables below can join it to literals with +. An expected
// output has one R for each fault counted, so "R + R" means two separate replacements.
const std::string R = std::string(REPLACEMENT_CHARACTER);

TEST(DrawableUtf8, KeepsTextAndReplacesEachFaultOnce) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, because the control character row holds a zero
        // byte. That row gives its length, 5, or the text would end after the "a".
        std::string in;
        std::string out;
    };
    // A sequence cut short costs one R however many good bytes it had: F0 9F 8E gives one. A
    // sequence that its second byte rules out costs one R per byte: 80 may not follow E0, so E0 is
    // a fault, and 80 and AF are then stray, three in all. Literals are split after some escapes
    // because \x would take a following "b" as another hex digit.
    const Case cases[] = {
        {"accented", "Jeux/\xC3\x89t\xC3\xA9", "Jeux/\xC3\x89t\xC3\xA9"},
        {"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
        {"four bytes", "\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},
        {"no-break space kept",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},
        {"a Latin-1 byte", "Jeux/\xC9t\xE9", "Jeux/" + R + "t" + R},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a" + R + "b"},
        {"a character cut at the end", "caf\xC3", "caf" + R},
        {"three bytes cut after two",
         "\xE2\x82"
         "x",
         R + "x"},
        {"four bytes cut after three", "\xF0\x9F\x8E", R},
        {"an overlong slash", "\xC0\xAF", R + R},
        {"an overlong three-byte form", "\xE0\x80\xAF", R + R + R},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"bytes F5 to FF", "\xF5\xFE\xFF", R + R + R},
        {"a tab", "a\tb", "a b"},
        {"C0 controls and DEL", std::string("a\0b\x1b\x7F", 5), "a" + R + "b" + R + R},
        {"a C1 control",
         "a\xC2\x85"
         "b",
         "a" + R + "b"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawable_utf8(c.in), c.out) << c.what;
        // Feeding the result back must change nothing, so the replacement character has to count
        // as drawable itself.
        EXPECT_EQ(drawable_utf8(c.out), c.out) << c.what << ": made drawable twice";
    }
}

TEST(TextDpi, ComesFromXftDpiThenTheScreenSizeWithinBounds) {
    struct Case {
        const char* what;
        std::string resources;
        int width_pixels;
        int width_mm;
        double dpi;
        // Names where the number came from before the bounds were applied: 10000 from the resource
        // is cut to MAX_DPI, yet the source stays xft_dpi.
        DpiSource source;
    };
    // The screen's figure is pixels * 25.4 / millimetres: 3840 * 25.4 / 508 is 192, and 1920 *
    // 25.4 / 5000 is 9.75, raised to MIN_DPI. The rows with an unusable Xft.dpi have a 508 mm
    // screen, so 96 there is measured, and the source tells it from the base.
    const Case cases[] = {
        {"Xft.dpi", "Xft.dpi:\t192\n", 800, 203, 192, DpiSource::xft_dpi},
        {"among other resources", "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 800, 203,
         144, DpiSource::xft_dpi},
        {"a fraction, spaces around", "  Xft.dpi :  120.5  \n", 0, 0, 120.5, DpiSource::xft_dpi},
        {"the last line counts", "Xft.dpi: 96\nXft.dpi: 192", 0, 0, 192, DpiSource::xft_dpi},
        {"a line end of CR LF", "Xft.dpi:\t192\r\n", 0, 0, 192, DpiSource::xft_dpi},
        {"the screen's size", "", 800, 203, 800 * 25.4 / 203, DpiSource::screen_size},
        {"another resource only", "Xcursor.size: 48\n", 3840, 508, 192, DpiSource::screen_size},
        {"Xft.dpi zero", "Xft.dpi: 0\n", 1920, 508, 96, DpiSource::screen_size},
        {"Xft.dpi negative", "Xft.dpi: -96\n", 1920, 508, 96, DpiSource::screen_size},
        {"Xft.dpi not a number", "Xft.dpi: big\n", 1920, 508, 96, DpiSource::screen_size},
        {"Xft.dpi with a unit", "Xft.dpi: 96dpi\n", 1920, 508, 96, DpiSource::screen_size},
        {"Xft.dpi empty", "Xft.dpi:\n", 1920, 508, 96, DpiSource::screen_size},
        {"Xft.dpi infinite", "Xft.dpi: inf\n", 1920, 508, 96, DpiSource::screen_size},
        {"a wildcard is not the name", "*dpi: 192\n", 1920, 508, 96, DpiSource::screen_size},
        {"a longer name", "Xft.dpiscale: 2\n", 1920, 508, 96, DpiSource::screen_size},
        {"a bogus 0 mm", "", 1920, 0, BASE_DPI, DpiSource::base},
        {"negative millimetres", "", 1920, -5, BASE_DPI, DpiSource::base},
        {"nothing known", "", 0, 0, BASE_DPI, DpiSource::base},
        {"Xft.dpi of 10,000", "Xft.dpi: 10000\n", 800, 203, MAX_DPI, DpiSource::xft_dpi},
        {"a screen 1 mm wide", "", 3840, 1, MAX_DPI, DpiSource::screen_size},
        {"Xft.dpi of 10", "Xft.dpi: 10\n", 800, 203, MIN_DPI, DpiSource::xft_dpi},
        {"a wall of a screen", "", 1920, 5000, MIN_DPI, DpiSource::screen_size},
    };
    for (const Case& c : cases) {
        const TextDpi got = text_dpi(c.resources, c.width_pixels, c.width_mm);
        EXPECT_DOUBLE_EQ(got.dpi, c.dpi) << c.what;
        EXPECT_EQ(got.source, c.source) << c.what;
    }
}

TEST(TextDpi, GivesTheFontItsSizeAndScales) {
    // 10 points: 13 pixels at 96 dpi, twice that at 192.
    EXPECT_EQ(font_pixel_size(96), 13);
    // 10 * 192 / 72 is 26.67, rounded up to 27, while 13.33 at 96 dpi goes down to 13.
    EXPECT_EQ(font_pixel_size(192), 27);
    // Even a dpi of 0 must give a font of one pixel, never none.
    EXPECT_EQ(font_pixel_size(0), 1);
    EXPECT_EQ(scaled(16, 96), 16);
    EXPECT_EQ(scaled(16, 192), 32);
    // 1 * 72 / 96 is 0.75, which must not be cut to 0, or a thin line would vanish.
    EXPECT_EQ(scaled(1, 72), 1);
}

} // namespace
