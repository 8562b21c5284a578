// The box's layout on a table of texts and outputs, with a stand-in font whose every character
// has the same advance: what a player's box shows of any text, at any dpi, on any screen.
#include "box_layout.h"
#include "text_size.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

// A font of `pixel_size` whose characters (code points, not bytes) are each 0.6 of it wide.
FontMeasure stand_in_font(int pixel_size) {
    // Rounds to the nearest pixel in whole numbers: a size of 13 gives 83 / 10 = 8, and 27 gives
    // 167 / 10 = 16. The lower bound of 1 keeps a tiny font from measuring text as having no
    // width.
    const int advance = std::max(1, (pixel_size * 6 + 5) / 10);
    FontMeasure font;
    font.ascent = pixel_size * 8 / 10;
    // Taken as the remainder, so ascent and descent add up to the pixel size whatever the
    // rounding: 13 gives 10 and 3.
    font.descent = pixel_size - font.ascent;
    // The advance is captured by value because the function object outlives this call.
    font.width = [advance](std::string_view text) {
        int characters = 0;
        for (const char c : text) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
            // two-byte \xC3\xA9 is one character wide.
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return characters * advance;
    };
    return font;
}

// The layout together with the font it was made with, since a check of line widths is right only
// when it measures with that same font.
struct Laid {
    FontMeasure font;
    BoxLayout layout;
};

// The font size is settled first, from the same dpi and output that the layout then gets; with
// different ones the measured widths would not match the box.
Laid lay_out(const std::string& text, double dpi, const BoxRect& output) {
    Laid laid{stand_in_font(box_font_pixel_size(dpi, output)), {}};
    laid.layout = lay_out_box(text, laid.font, dpi, output);
    return laid;
}

// Edges may touch. An empty inner rectangle fails, so this also proves that a box or a button can
// be seen at all.
bool inside(const BoxRect& inner, const BoxRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.width >= 1 && inner.height >= 1 &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// What holds for every box: inside the output, the button inside the box and below the
// text, every line valid UTF-8 and within the box's margins.
void expect_sound(const Laid& laid, const BoxRect& output) {
    // The box is placed in the coordinates of the output, while the button, text_x and the
    // baselines count from the box's own corner. That is why the button is held against a
    // rectangle starting at 0, 0.
    const BoxLayout& l = laid.layout;
    EXPECT_TRUE(inside(l.box, output))
        << l.box.x << "," << l.box.y << " " << l.box.width << "x" << l.box.height;
    EXPECT_TRUE(inside(l.button, {0, 0, l.box.width, l.box.height}));
    // A failed ASSERT leaves this helper and not the test that called it.
    ASSERT_FALSE(l.lines.empty());
    for (const std::string& line : l.lines) {
        // drawable_utf8 replaces what is not valid, so a line it returns unchanged was valid, and
        // no character was split by wrapping or shortening.
        EXPECT_EQ(drawable_utf8(line), line);
        // An output too small for the margins and a character shows what fits of the line.
        if (output.width >= 100) {
            EXPECT_LE(l.text_x + laid.font.width(line), l.box.width) << line;
        }
    }
    if (output.height >= 200) {
        // The lowest pixel row of text: three lines put the last baseline two line heights under
        // the first, and the descent hangs below that. The size is cast so that the sum stays
        // signed.
        const int last_descent = l.first_baseline +
                                 (static_cast<int>(l.lines.size()) - 1) * l.line_height +
                                 laid.font.descent;
        EXPECT_LE(last_descent, l.button.y) << "the text runs into the button";
    }
}

const BoxRect SMALL{0, 0, 800, 600};
const BoxRect FULL_HD{0, 0, 1920, 1080};
const BoxRect UHD{0, 0, 3840, 2160};

std::string joined(const std::vector<std::string>& lines, const char* between) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : between) + lines[i];
    }
    return text;
}

TEST(BoxLayout, ShowsAccentedAndCyrillicTextAsItIs) {
    // The first line has 36 bytes but 34 characters, as its two accented letters take two bytes
    // each. A layout that measured bytes would give a different width below.
    const std::string text =
        "Le dossier \"/home/joueur/Jeux/\xC3\x89t\xC3\xA9\"\n"
        "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B: \xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
    const Laid laid = lay_out(text, 96, FULL_HD);
    expect_sound(laid, FULL_HD);
    EXPECT_EQ(laid.layout.lines,
              (std::vector<std::string>{"Le dossier \"/home/joueur/Jeux/\xC3\x89t\xC3\xA9\"",
                                        "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B: "
                                        "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"}));
    EXPECT_FALSE(laid.layout.shortened);
    // Measured by character: the accented line is as wide as its 34 characters.
    EXPECT_EQ(laid.font.width(laid.layout.lines[0]), 34 * laid.font.width("x"));
}

TEST(BoxLayout, ShowsInvalidBytesReplaced) {
    // Each kind of bad byte gets one mark: \xFF and \xFE can't occur in UTF-8, \xC9 and \xE9 begin
    // characters that the next byte doesn't continue, and \xC3 is cut off by the end of the text.
    // The sound byte after a bad one, such as the t, is kept. CR LF counts as one line break.
    const Laid laid = lay_out("The game's folder \"/home/\xFF\xFEjoueur/Jeux/\xC9t\xE9\"\r\n"
                              "caf\xC3",
                              96, SMALL);
    expect_sound(laid, SMALL);
    const std::string R(REPLACEMENT_CHARACTER);
    EXPECT_EQ(laid.layout.lines, (std::vector<std::string>{"The game's folder \"/home/" + R + R +
                                                               "joueur/Jeux/" + R + "t" + R + "\"",
                                                           "caf" + R}));
}

TEST(BoxLayout, IsAboutTwiceAsLargeAt192DpiAsAt96) {
    const std::string text = "The game's folder \"/home/joueur/Jeux/\xC3\x89t\xC3\xA9/"
                             "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\" can't be opened.\n"
                             "Put the game back there.";
    for (const BoxRect& output : {UHD, FULL_HD}) {
        const Laid at_96 = lay_out(text, 96, output);
        const Laid at_192 = lay_out(text, 192, output);
        expect_sound(at_96, output);
        expect_sound(at_192, output);
        EXPECT_GE(at_96.layout.pixel_size, 13);
        EXPECT_LE(at_96.layout.pixel_size, 16);
        EXPECT_EQ(at_192.layout.pixel_size, 27);
        // Font, margins and widths grow together, so the lines break at the same places at both
        // sizes.
        EXPECT_EQ(at_96.layout.lines, at_192.layout.lines);
        for (const auto& [small, large] :
             {std::pair{at_96.layout.box.width, at_192.layout.box.width},
              std::pair{at_96.layout.box.height, at_192.layout.box.height},
              std::pair{at_96.layout.button.width, at_192.layout.button.width},
              std::pair{at_96.layout.line_height, at_192.layout.line_height}}) {
            // Rounding to whole pixels makes exact doubling too strict, so a tenth either way is
            // allowed: a width of 80 may become 144 to 176.
            EXPECT_GE(large, small * 18 / 10);
            EXPECT_LE(large, small * 22 / 10);
        }
    }
}

TEST(BoxLayout, WrapsLongLinesBetweenWordsKeepingTheirIndent) {
    std::string sentence = "  ";
    for (int i = 0; i < 60; ++i) {
        sentence += "word" + std::to_string(i) + " ";
    }
    sentence += "end";
    const Laid laid = lay_out(sentence, 96, SMALL);
    expect_sound(laid, SMALL);
    ASSERT_GT(laid.layout.lines.size(), 1u);
    std::string words;
    for (const std::string& line : laid.layout.lines) {
        // The check of "  word" also requires that "end" shares the last line with a numbered
        // word. A change of font or margins that wraps just before "end" would fail here without
        // the wrapping being wrong.
        EXPECT_TRUE(line.starts_with("  word")) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
        // Takes off the two-space indent that each wrapped line repeats and puts back the one
        // space lost at the break, so the result can be compared with the sentence.
        words += (words.empty() ? "" : " ") + line.substr(2);
    }
    EXPECT_EQ("  " + words, sentence);
    EXPECT_FALSE(laid.layout.shortened);
}

TEST(BoxLayout, ShortensALongPathInItsMiddle) {
    // The literal is split after \xA9 because the c that follows is a hexadecimal digit and would
    // be read as part of the escape.
    std::string path = "/home/joueur/T\xC3\xA9l\xC3\xA9"
                       "chargements";
    for (int i = 0; i < 40; ++i) {
        path += "/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B" + std::to_string(i);
    }
    path += "/Rerazoz";
    struct Case {
        const char* what;
        std::string word;
        std::string starts;
        std::string ends;
    };
    // Whatever surrounds the path has to survive at both ends: quotation marks, brackets, a comma,
    // a leading ~, and the no-break spaces (\xC2\xA0) inside French guillemets. A layout that
    // recognised a path by a leading slash alone would fail most of these.
    const Case cases[] = {
        {"quoted, with a comma", "\"" + path + "\",", "\"/home/joueur/", "/Rerazoz\","},
        {"bare", path, "/home/joueur/", "/Rerazoz"},
        {"in the player's home", "~" + path, "~/home/", "/Rerazoz"},
        {"in brackets", "(" + path + ")", "(/home/", "/Rerazoz)"},
        {"in German quotes", "\xE2\x80\x9E" + path + "\xE2\x80\x9C", "\xE2\x80\x9E/home/",
         "/Rerazoz\xE2\x80\x9C"},
        {"in French guillemets", "\xC2\xAB\xC2\xA0" + path + "\xC2\xA0\xC2\xBB",
         "\xC2\xAB\xC2\xA0/home/", "/Rerazoz\xC2\xA0\xC2\xBB"}};
    for (const Case& c : cases) {
        const Laid laid = lay_out("The game's folder " + c.word + " can't be opened.", 96, SMALL);
        expect_sound(laid, SMALL);
        // The words before the path, the shortened path, and the words after it each get a line;
        // the path is too wide to share one. Asserted, since the next line takes the second by
        // index.
        ASSERT_EQ(laid.layout.lines.size(), 3u) << c.what << ": " << joined(laid.layout.lines, "|");
        const std::string& line = laid.layout.lines[1];
        EXPECT_TRUE(line.starts_with(c.starts)) << c.what << ": " << line;
        EXPECT_TRUE(line.ends_with(c.ends)) << c.what << ": " << line;
        EXPECT_NE(line.find(CUT_MARK), std::string::npos) << c.what;
        EXPECT_TRUE(laid.layout.shortened) << c.what;
        // As wide as the line allows, less a character or two at the cut.
        const int text_width = laid.layout.box.width - 2 * laid.layout.text_x;
        EXPECT_GE(laid.font.width(line), text_width - 2 * laid.font.width("x")) << c.what;
    }
}

TEST(BoxLayout, BreaksAWordTooWideThatIsNoPathBetweenCharacters) {
    std::string word;
    for (int i = 0; i < 300; ++i) {
        // With two bytes to a character, a break at an odd byte would leave invalid UTF-8, which
        // expect_sound rejects. No slash appears, so the word is not shortened as a path.
        word += "\xD0\x98"; // one two-byte character each
    }
    const Laid laid = lay_out(word, 96, SMALL);
    expect_sound(laid, SMALL);
    EXPECT_GT(laid.layout.lines.size(), 1u);
    // Joined with nothing between the lines: a break inside a word must not add a hyphen or a
    // space.
    EXPECT_EQ(joined(laid.layout.lines, ""), word) << "nothing lost, nothing added";
    EXPECT_FALSE(laid.layout.shortened);
}

TEST(BoxLayout, AHugeLineFillsAScreenfulAndEndsWithTheCutMark) {
    // One text is a single word of 100 KiB, which has to be broken between characters, the other
    // is as long but made of words, so both ways of wrapping meet a huge line. The lambda is
    // called on the spot to build the second.
    for (const std::string& line : {std::string(100 * 1024, 'W'), [] {
                                        std::string words;
                                        while (words.size() < 100 * 1024) {
                                            words += "m\xC3\xA9lange ";
                                        }
                                        return words;
                                    }()}) {
        const auto start = std::chrono::steady_clock::now();
        const Laid laid = lay_out(line, 96, SMALL);
        const auto took = std::chrono::steady_clock::now() - start;
        expect_sound(laid, SMALL);
        // Generous for work that stops at a screenful or grows evenly with the text, but not for
        // measuring the whole rest again at each break.
        EXPECT_LT(took, std::chrono::milliseconds(500));
        EXPECT_TRUE(laid.layout.lines.back().ends_with(CUT_MARK));
        EXPECT_TRUE(laid.layout.shortened);
        EXPECT_GT(laid.layout.lines.size(), 10u) << "a screenful, not one line";
    }
}

TEST(BoxLayout, TenThousandLinesKeepTheFirstAndTheLastLineAndCountTheRest) {
    std::string text;
    for (int i = 1; i <= 10000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    text += "The log of this session: /home/joueur/.local/state/rerazoz/session.log";
    for (const BoxRect& output : {SMALL, UHD}) {
        const auto start = std::chrono::steady_clock::now();
        const Laid laid = lay_out(text, 96, output);
        const auto took = std::chrono::steady_clock::now() - start;
        expect_sound(laid, output);
        EXPECT_LT(took, std::chrono::milliseconds(500));
        const std::vector<std::string>& lines = laid.layout.lines;
        ASSERT_GE(lines.size(), 3u);
        // The last two lines are the count of those left out and the log's line; the rest are
        // numbered lines from the top. With 20 lines in the box, 18 are shown and the count must
        // say 9982. The assertion of three lines above keeps this unsigned subtraction from
        // wrapping round.
        const std::size_t shown = lines.size() - 2;
        for (std::size_t i = 0; i < shown; ++i) {
            EXPECT_EQ(lines[i], "line " + std::to_string(i + 1));
        }
        EXPECT_EQ(lines[shown], left_out_line(10000 - shown));
        EXPECT_EQ(lines.back(), "The log of this session: "
                                "/home/joueur/.local/state/rerazoz/session.log");
        EXPECT_TRUE(laid.layout.shortened);
    }
}

TEST(BoxLayout, ALongLastLineKeepsItsPlaceWhenTheLinesBeforeItFit) {
    // Here the last line is the one too long for the box. It starts in its usual place and is cut
    // at its end, and no count of left-out lines appears.
    std::string last = "Last:";
    for (int i = 0; i < 4000; ++i) {
        last += " more";
    }
    const Laid laid = lay_out("first\nsecond\n" + last, 96, SMALL);
    expect_sound(laid, SMALL);
    const std::vector<std::string>& lines = laid.layout.lines;
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1], "second");
    EXPECT_TRUE(lines[2].starts_with("Last: more"));
    EXPECT_TRUE(lines.back().ends_with(CUT_MARK));
    for (const std::string& line : lines) {
        // Tells something only as long as the text of left_out_line contains these words; if its
        // wording changes, change them here too.
        EXPECT_EQ(line.find("not shown"), std::string::npos) << "no line was left out whole";
    }
}

TEST(BoxLayout, AnyTextOnAnyOutputGivesABoxInsideItWithItsButton) {
    const std::string many(5000, '\n');
    const std::string wide(200000, 'W');
    const std::string texts[] = {"", "No Registry- Pathes", many, wide, "\xFF\xFE\xFD"};
    // Besides usual screens these hold outputs that start right or left of the origin, one too
    // small for margins, and one without size. With five texts and four dpi values that makes 140
    // layouts.
    const BoxRect outputs[] = {
        SMALL,           UHD,          {1920, 0, 1280, 720},  {0, 0, 320, 200},
        {0, 0, 100, 50}, {0, 0, 0, 0}, {-1280, 0, 1280, 1024}};
    for (const BoxRect& output : outputs) {
        for (const std::string& text : texts) {
            for (const double dpi : {72.0, 96.0, 192.0, 480.0}) {
                SCOPED_TRACE(std::to_string(output.width) + "x" + std::to_string(output.height) +
                             " at " + std::to_string(dpi) + ", text of " +
                             std::to_string(text.size()) + " bytes");
                // An output without size counts as one pixel at its own origin, since a box of at
                // least 1x1 could not lie inside 0x0. The layout itself still gets the output as
                // it is.
                const BoxRect area{output.x, output.y, std::max(1, output.width),
                                   std::max(1, output.height)};
                expect_sound(lay_out(text, dpi, output), area);
            }
        }
    }
}

// The desktop's dpi where the output holds a box of MIN_BOX_LINES lines at it; else less, down
// to MIN_DPI, and never out of bounds.
TEST(BoxLayout, TakesTheDesktopsDpiWhereTheOutputHoldsIt) {
    EXPECT_EQ(box_dpi(96, UHD), 96);
    EXPECT_EQ(box_dpi(192, UHD), 192);
    EXPECT_EQ(box_dpi(192, FULL_HD), 192);
    EXPECT_EQ(box_dpi(96, SMALL), 96);
    // Between the two: 800x600 has no room for the smallest number of lines at 192 dpi, yet has
    // more than 96 needs.
    EXPECT_LT(box_dpi(192, SMALL), 192);
    EXPECT_GT(box_dpi(192, SMALL), 96);
    EXPECT_LT(box_dpi(MAX_DPI, FULL_HD), MAX_DPI);
    EXPECT_EQ(box_dpi(1e9, {0, 0, 100000, 100000}), MAX_DPI);
    EXPECT_EQ(box_dpi(1, UHD), MIN_DPI);
    EXPECT_EQ(box_dpi(96, {0, 0, 0, 0}), MIN_DPI);
    // NaN compares false with both bounds, so limiting the range does not settle it and it needs a
    // value of its own.
    EXPECT_EQ(box_dpi(std::numeric_limits<double>::quiet_NaN(), UHD), BASE_DPI);
    std::string thirty;
    // The text must have at least MIN_BOX_LINES lines, or the check below could not be met on any
    // output.
    for (int i = 0; i < 30; ++i) {
        thirty += "line\n";
    }
    for (const double dpi : {96.0, 192.0, MAX_DPI}) {
        for (const BoxRect& output : {SMALL, FULL_HD, BoxRect{0, 0, 1280, 720}}) {
            const Laid laid = lay_out(thirty, dpi, output);
            EXPECT_GE(laid.layout.lines.size(), std::size_t(MIN_BOX_LINES))
                << dpi << " dpi on " << output.width << "x" << output.height;
        }
    }
}

TEST(BoxLayout, IsCentredOnTheOutputWithTheButtonCentredBelowTheText) {
    const BoxRect second{1920, 0, 1280, 1024};
    const Laid laid = lay_out("No Registry- Pathes", 96, second);
    const BoxLayout& l = laid.layout;
    // With the smallest width of 240 the box starts at 1920 + 1040 / 2 = 2440. Leaving out the
    // output's own x would put it on the screen to the left.
    EXPECT_EQ(l.box.x, 1920 + (1280 - l.box.width) / 2);
    EXPECT_EQ(l.box.y, (1024 - l.box.height) / 2);
    // The text's 19 characters are narrower than this, so the minimum decides the width and not
    // the text.
    EXPECT_EQ(l.box.width, 240) << "the smallest box";
    EXPECT_EQ(l.button.x, (l.box.width - l.button.width) / 2);
    EXPECT_EQ(l.button.width, 80);
    EXPECT_EQ(l.button.height, 24);
    EXPECT_EQ(l.box.height - l.button.y - l.button.height, 12);
    // The label is centred by its measured width: the button starts at (240 - 80) / 2 = 80, and
    // with characters 8 wide "OK" takes 16, so the label starts at 80 + 32 = 112.
    EXPECT_EQ(l.label_x, l.button.x + (80 - laid.font.width("OK")) / 2);
}

// The notice beside Wine's own dialog, which Wine centres on the output: across the middle of
// the output, its bottom edge 100 pixels (at 96 dpi) above the middle where the output has
// room, inside the output always, and no button.
TEST(NoticeLayout, StandsAboveTheMiddleWhereWinesDialogGoes) {
    const std::string text = "Wine is being prepared for the game's first start.\n"
                             "This usually takes less than a minute. 180 s so far.";
    struct Case {
        BoxRect output;
        double dpi;
        bool room; // for the notice above the middle, with the clearance
    };
    // Cases without room are still checked for a box inside the output, no button and at least one
    // line; position, width and wrapping are checked where there is room. The last is very wide
    // but 60 high, so height alone can take the room away.
    const Case cases[] = {
        {SMALL, 96, true},
        {FULL_HD, 96, true},
        {FULL_HD, 192, true},
        {UHD, 192, true},
        {{1920, 0, 1280, 1024}, 96, true},
        {{0, 0, 640, 480}, 96, true},
        {{0, 0, 320, 200}, 96, false},
        {{0, 0, 0, 0}, 96, false},
        {{0, 0, 100000, 60}, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height) +
                     " at " + std::to_string(c.dpi));
        const FontMeasure font = stand_in_font(box_font_pixel_size(c.dpi, c.output));
        const BoxLayout l = lay_out_notice(text, font, c.dpi, c.output);
        const BoxRect area{c.output.x, c.output.y, std::max(1, c.output.width),
                           std::max(1, c.output.height)};
        EXPECT_TRUE(inside(l.box, area))
            << l.box.x << "," << l.box.y << " " << l.box.width << "x" << l.box.height;
        // A width of 0 stands for no button. For this reason expect_sound can't be used on a
        // notice: it demands a button of at least 1x1.
        EXPECT_EQ(l.button.width, 0);
        ASSERT_FALSE(l.lines.empty());
        if (c.room) {
            for (const std::string& line : l.lines) {
                EXPECT_LE(l.text_x + font.width(line), l.box.width) << line;
            }
            EXPECT_EQ(l.box.x, area.x + (area.width - l.box.width) / 2);
            // The clearance is scaled by the dpi the layout settled on, which may be lower than
            // the one asked for. On 800x600 at 96 dpi the middle is at 300, so the notice must end
            // at 200 or higher up.
            EXPECT_LE(l.box.y + l.box.height, area.y + area.height / 2 - scaled(100, l.dpi));
            EXPECT_EQ(l.lines.size(), 2u) << "the lines fit unwrapped";
            EXPECT_FALSE(l.shortened);
        }
    }
}

} // namespace
