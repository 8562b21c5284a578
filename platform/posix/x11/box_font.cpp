/*
 * Opens the first font that works, falling from Xft to the font set to the core font, and lets
 * that one font both measure the layout and draw its lines, so that widths and drawing agree.
 */
#include "box_font.h"

#include "box_font_kinds.h"

namespace platform::posix::x11 {

FontMeasure BoxFont::measure() const {
    return {ascent(), descent(), [this](std::string_view text) { return width(text); }};
}

std::unique_ptr<BoxFont> open_box_font(const Connection& c, int pixel_size,
                                       const FontSources& sources) {
    std::unique_ptr<BoxFont> font;
    if (sources.xft != nullptr) {
        font = open_xft_font(c, *sources.xft, pixel_size);
    }
    if (font == nullptr && sources.font_set) {
        font = open_font_set(c, pixel_size);
    }
    // The core font takes no size, so pixel_size has no effect once this fallback is reached.
    return font != nullptr ? std::move(font) : open_core_font(c);
}

TextDpi screen_text_dpi(const Connection& c) {
    Display* display = c.display();
    const int screen = DefaultScreen(display);
    const char* resources = c.xlib().resource_manager_string(display);
    return text_dpi(resources != nullptr ? resources : "", DisplayWidth(display, screen),
                    DisplayWidthMM(display, screen));
}

void draw_lines(const BoxFont& font, Drawable target, GC gc, const Ink& ink,
                const BoxLayout& layout) {
    // With a first baseline of 20 and a line height of 16, the lines land at 20, 36 and 52.
    int baseline = layout.first_baseline;
    for (const std::string& line : layout.lines) {
        font.draw(target, gc, ink, layout.text_x, baseline, line);
        baseline += layout.line_height;
    }
}

} // namespace platform::posix::x11
