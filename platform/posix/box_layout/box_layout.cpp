#include "box_layout.h"

#include "text_size.h"
#include "utf8_text.h"

#include <algorithm>
#include <cmath>

namespace platform::posix {

namespace {

// The box's measures at BASE_DPI: those of a Windows message box, near enough.
constexpr int MARGIN = 16;
constexpr int TEXT_BUTTON_GAP = 16;
constexpr int BUTTON_WIDTH = 80;
constexpr int BUTTON_HEIGHT = 24;
constexpr int BUTTON_BOTTOM_GAP = 12;
constexpr int BUTTON_PADDING = 12;
constexpr int MIN_BOX_WIDTH = 240;
constexpr int LEADING = 2;
// Around the box, for the window manager's title bar and frame and the desktop's panels: at
// most an eighth of the output on each side.
constexpr int FRAME_ROOM = 40;

// Wine centres its own dialogs on the output ("the configuration is being updated", 75 pixels
// high at Wine's own 96 dpi, with a title bar of 20 to 30 above it): a notice beside one keeps
// this far above the middle.
constexpr int WINE_DIALOG_CLEARANCE = 100;

// A line of a font is about this much higher than its pixel size, with its leading.
constexpr double LINE_PER_PIXEL_SIZE = 1.3;

int room_around(int length, double dpi) {
    return std::min(scaled(FRAME_ROOM, dpi), length / 8);
}

// How many lines a box on an output `height` pixels high holds at `dpi`, about.
int lines_held(int height, double dpi) {
    const int fixed = scaled(MARGIN + TEXT_BUTTON_GAP + BUTTON_HEIGHT + BUTTON_BOTTOM_GAP, dpi);
    const double line = LINE_PER_PIXEL_SIZE * font_pixel_size(dpi) + scaled(LEADING, dpi);
    return static_cast<int>((height - 2 * room_around(height, dpi) - fixed) / line);
}

struct Sizes {
    int margin;
    int gap;
    int bottom_gap;
    int line_height;
    BoxRect button; // its size
    int max_width;
    int max_height;
};

Sizes sizes_for(const FontMeasure& font, double dpi, const BoxRect& output,
                std::string_view label) {
    const int text_height = std::max(1, font.ascent + font.descent);
    Sizes s{};
    s.margin = scaled(MARGIN, dpi);
    s.gap = scaled(TEXT_BUTTON_GAP, dpi);
    s.bottom_gap = scaled(BUTTON_BOTTOM_GAP, dpi);
    s.line_height = text_height + scaled(LEADING, dpi);
    s.button.width =
        std::max(scaled(BUTTON_WIDTH, dpi), font.width(label) + 2 * scaled(BUTTON_PADDING, dpi));
    s.button.height = std::max(scaled(BUTTON_HEIGHT, dpi), text_height + scaled(8, dpi));
    s.max_width = std::max(1, output.width - 2 * room_around(output.width, dpi));
    s.max_height = std::max(1, output.height - 2 * room_around(output.height, dpi));
    return s;
}

// The button centred across the box, its bottom gap above the box's bottom edge; inside the
// box even where the box is smaller than the button.
void place_button(BoxLayout& layout, const Sizes& s, const FontMeasure& font,
                  std::string_view label) {
    BoxRect& b = layout.button;
    b.width = std::min(s.button.width, layout.box.width);
    b.height = std::min(s.button.height, layout.box.height);
    b.x = (layout.box.width - b.width) / 2;
    b.y = std::max(0, layout.box.height - s.bottom_gap - b.height);
    layout.label_x = b.x + (b.width - font.width(label)) / 2;
    layout.label_baseline = b.y + (b.height + font.ascent - font.descent) / 2;
}

// The output a layout is made for (a pixel each way at least) and the sizes its dpi gives.
struct Frame {
    BoxRect area;
    Sizes sizes;
};

// Sets the layout's dpi, font size and the place of its text in the box, for `output`.
Frame begin_layout(BoxLayout& layout, const FontMeasure& font, double dpi, const BoxRect& output,
                   std::string_view label) {
    Frame f{output, {}};
    f.area.width = std::max(1, f.area.width);
    f.area.height = std::max(1, f.area.height);
    layout.dpi = box_dpi(dpi, f.area);
    layout.pixel_size = font_pixel_size(layout.dpi);
    f.sizes = sizes_for(font, layout.dpi, f.area, label);
    layout.line_height = f.sizes.line_height;
    layout.text_x = f.sizes.margin;
    layout.first_baseline = f.sizes.margin + font.ascent;
    return f;
}

// Takes `lines` into the layout, and gives the box the width they need (with `content`, the
// width of what else it holds, at the least), within the output; centred across it.
void take_lines(BoxLayout& layout, BoxLines lines, const FontMeasure& font, const Frame& f,
                int content) {
    layout.lines = std::move(lines.lines);
    layout.shortened = lines.shortened;
    for (const std::string& line : layout.lines) {
        content = std::max(content, font.width(line));
    }
    layout.box.width =
        std::min(std::max(scaled(MIN_BOX_WIDTH, layout.dpi), content + 2 * f.sizes.margin),
                 std::min(f.sizes.max_width, f.area.width));
    layout.box.x = f.area.x + (f.area.width - layout.box.width) / 2;
}

} // namespace

double box_dpi(double dpi, const BoxRect& output) {
    const double wanted = std::clamp(std::isfinite(dpi) ? dpi : BASE_DPI, MIN_DPI, MAX_DPI);
    if (lines_held(output.height, wanted) >= MIN_BOX_LINES) {
        return wanted;
    }
    // Down a pixel of font size at a time, on the same steps whatever was asked: a few dozen
    // steps at most.
    const double step = 72 / BOX_FONT_POINTS;
    double fitted = std::floor(wanted / step) * step;
    while (fitted > MIN_DPI && lines_held(output.height, fitted) < MIN_BOX_LINES) {
        fitted -= step;
    }
    return std::max(fitted, MIN_DPI);
}

int box_font_pixel_size(double dpi, const BoxRect& output) {
    return font_pixel_size(box_dpi(dpi, output));
}

BoxLayout lay_out_box(std::string_view text, const FontMeasure& font, double dpi,
                      const BoxRect& output, const BoxWords& words) {
    const std::string label = drawable_utf8(words.button);
    BoxLayout layout;
    const Frame f = begin_layout(layout, font, dpi, output, label);
    const Sizes& s = f.sizes;
    const int fixed_height = s.margin + s.gap + s.button.height + s.bottom_gap;
    const int max_lines = std::max(1, (s.max_height - fixed_height) / s.line_height);
    const int text_width = std::max(1, s.max_width - 2 * s.margin);
    take_lines(layout,
               box_lines(text, text_width, font.width, static_cast<std::size_t>(max_lines),
                         words.left_out),
               font, f, s.button.width);
    const int height = fixed_height + static_cast<int>(layout.lines.size()) * s.line_height;
    layout.box.height = std::min(height, f.area.height);
    layout.box.y = f.area.y + (f.area.height - layout.box.height) / 2;
    place_button(layout, s, font, label);
    layout.label = label;
    return layout;
}

BoxLayout lay_out_notice(std::string_view text, const FontMeasure& font, double dpi,
                         const BoxRect& output) {
    BoxLayout layout;
    const Frame f = begin_layout(layout, font, dpi, output, "");
    const Sizes& s = f.sizes;
    // The upper half of the output, so that no text reaches down to Wine's dialog.
    const int max_lines = std::max(1, (s.max_height / 2 - 2 * s.margin) / s.line_height);
    const int text_width = std::max(1, s.max_width - 2 * s.margin);
    take_lines(layout, box_lines(text, text_width, font.width, static_cast<std::size_t>(max_lines)),
               font, f, 0);
    const int height = 2 * s.margin + static_cast<int>(layout.lines.size()) * s.line_height;
    layout.box.height = std::min(height, f.area.height);
    const BoxRect& area = f.area;
    const int bottom = area.y + area.height / 2 - scaled(WINE_DIALOG_CLEARANCE, layout.dpi);
    const int top =
        std::max(area.y + room_around(area.height, layout.dpi), bottom - layout.box.height);
    layout.box.y = std::max(area.y, std::min(top, area.y + area.height - layout.box.height));
    return layout;
}

} // namespace platform::posix
