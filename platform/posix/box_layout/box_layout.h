// The layout of a box of the launcher's own from its text, its font's measure, the dpi and
// the output it is shown on, and nothing else: its lines as drawn, its size and place, its
// button. No display is needed; the X side opens the font, measures with it, and draws what
// this gives, so that a table of cases can check any text on any screen.
#pragma once

#include "box_lines.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct BoxRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The box's font as the layout sees it: its ascent and descent, and the width of a line.
struct FontMeasure {
    int ascent = 0;
    int descent = 0;
    TextWidth width;
};

struct BoxLayout {
    // The lines as drawn, top to bottom, in valid UTF-8.
    std::vector<std::string> lines;
    double dpi = 0;     // box_dpi's, which the sizes below are for
    int pixel_size = 0; // the font's size at that dpi
    BoxRect box;        // on the screen, inside the output
    int text_x = 0;     // in the box, where every line starts
    int first_baseline = 0;
    int line_height = 0;
    BoxRect button;    // in the box
    std::string label; // on the button, in valid UTF-8
    int label_x = 0;
    int label_baseline = 0;
    // Some of the text is not shown as it is: a path shortened, a line cut, lines left out.
    bool shortened = false;
};

inline constexpr std::string_view BUTTON_LABEL = "OK";

// The box's own words, in the language of its text: the button's label, and the line that
// stands for `count` lines left out.
struct BoxWords {
    std::string button{BUTTON_LABEL};
    std::function<std::string(std::size_t count)> left_out = left_out_line;
};

// The box holds at least this many lines on any output: where its text at the desktop's dpi
// would leave room for fewer, it is drawn smaller.
inline constexpr int MIN_BOX_LINES = 12;

// The dpi that a box on `output` is drawn at for a desktop at `dpi`: `dpi` itself (within
// MIN_DPI and MAX_DPI), lowered where the box would hold fewer than MIN_BOX_LINES lines of
// a font of the usual proportions.
double box_dpi(double dpi, const BoxRect& output);

// The font's size in pixels for a box at `dpi` on `output`: the size to open the font at.
int box_font_pixel_size(double dpi, const BoxRect& output);

// Lays out the box for `text`, lines split at '\n' (a '\r' is dropped), any bytes (see
// drawable_utf8), for the output `output` at `dpi`.
//
// The box, centred on the output, leaves room around it for the window manager's frame. Its
// lines are wrapped to fit it (see wrap_line). Where they are more than the output holds, the
// box shows the first lines, then `words.left_out` for the lines not shown whole, then the last
// line (which says where the rest is, or what to do); where a single line is that long, as
// many of its lines as fit, the last cut. The button is always inside the box, and the box
// inside the output, whatever the text; its label is `words.button`.
BoxLayout lay_out_box(std::string_view text, const FontMeasure& font, double dpi,
                      const BoxRect& output, const BoxWords& words = {});

// Lays out a notice of the launcher's own (a window with no button, shown while Wine works) as
// lay_out_box lays out a box, but for the upper half of the output: centred across it, with its
// bottom edge well above the middle, where Wine centres the dialogs it shows meanwhile, so that
// both are seen. Its button is empty.
BoxLayout lay_out_notice(std::string_view text, const FontMeasure& font, double dpi,
                         const BoxRect& output);

} // namespace platform::posix
