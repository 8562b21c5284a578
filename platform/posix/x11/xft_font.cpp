// The box font through Xft: fontconfig's match for "sans" (DejaVu Sans where fonts-dejavu-core
// is installed), antialiased, with every character the font has.
#include "box_font_kinds.h"
#include "xft_loader.h"

#include <algorithm>
#include <climits>

namespace platform::posix::x11 {

namespace {

const FcChar8* bytes(std::string_view text) {
    return reinterpret_cast<const FcChar8*>(text.data());
}

int length(std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

class XftBoxFont final : public BoxFont {
  public:
    XftBoxFont(const Connection& c, const FontLibraries& libraries, XftFont* font)
        : connection_(c), xft_(libraries.xft()), fontconfig_(libraries.fontconfig()), font_(font) {}
    ~XftBoxFont() override {
        if (draw_ != nullptr) {
            xft_.draw_destroy(draw_);
        }
        xft_.font_close(connection_.display(), font_);
    }

    FontKind kind() const override { return FontKind::xft; }
    std::string description() const override {
        return "Xft " + value_of(FC_FAMILY) + " (" + value_of(FC_FILE) + ")";
    }
    int ascent() const override { return font_->ascent; }
    int descent() const override { return font_->descent; }

    int width(std::string_view text) const override {
        XGlyphInfo extents{};
        xft_.text_extents_utf8(connection_.display(), font_, bytes(text), length(text), &extents);
        return extents.xOff;
    }

    void draw(Drawable target, GC, const Ink& ink, int x, int baseline,
              std::string_view text) const override {
        Display* display = connection_.display();
        if (draw_ == nullptr) {
            const int screen = DefaultScreen(display);
            draw_ = xft_.draw_create(display, target, DefaultVisual(display, screen),
                                     DefaultColormap(display, screen));
        } else if (target != target_) {
            xft_.draw_change(draw_, target);
        }
        target_ = target;
        if (draw_ == nullptr) {
            return;
        }
        XftColor colour{};
        colour.pixel = ink.pixel;
        colour.color = {ink.red, ink.green, ink.blue, 0xFFFF};
        xft_.draw_string_utf8(draw_, &colour, font_, x, baseline, bytes(text), length(text));
    }

  private:
    std::string value_of(const char* property) const {
        FcChar8* value = nullptr;
        if (fontconfig_.pattern_get_string(font_->pattern, property, 0, &value) != FcResultMatch ||
            value == nullptr) {
            return "?";
        }
        return reinterpret_cast<const char*>(value);
    }

    const Connection& connection_;
    const XftFunctions& xft_;
    const FontconfigFunctions& fontconfig_;
    XftFont* font_;
    // Made for the first target drawn on, and moved to the next.
    mutable XftDraw* draw_ = nullptr;
    mutable Drawable target_ = 0;
};

} // namespace

std::unique_ptr<BoxFont> open_xft_font(const Connection& c, const FontLibraries& libraries,
                                       int pixel_size) {
    Display* display = c.display();
    // libXrender's record of the display made before Xft's, so that at XCloseDisplay Xft's hook
    // (which frees the fonts it keeps, through libXrender) runs before libXrender's. In the
    // other order Xft's hook makes libXrender record the display anew, and the next display
    // that Xlib allocates at the same address gets that stale record: its requests then go out
    // with a freed extension's opcode, and Xlib aborts the process a few boxes later.
    int event_base = 0;
    int error_base = 0;
    if (!libraries.xft().render_query_extension(display, &event_base, &error_base)) {
        return nullptr;
    }
    const FcChar8 family[] = "sans";
    FcPattern* wanted = libraries.fontconfig().name_parse(family);
    if (wanted == nullptr) {
        return nullptr;
    }
    libraries.fontconfig().pattern_add_double(wanted, FC_PIXEL_SIZE, pixel_size);
    FcResult result = FcResultNoMatch;
    // Adds the desktop's settings (Xft.dpi, antialiasing, hinting) and fontconfig's own.
    FcPattern* match = libraries.xft().font_match(display, DefaultScreen(display), wanted, &result);
    libraries.fontconfig().pattern_destroy(wanted);
    if (match == nullptr) {
        return nullptr;
    }
    // On success the font owns the match.
    XftFont* font = libraries.xft().font_open_pattern(display, match);
    if (font == nullptr) {
        libraries.fontconfig().pattern_destroy(match);
        return nullptr;
    }
    return std::make_unique<XftBoxFont>(c, libraries, font);
}

FontSources desktop_font_sources() {
    return {font_libraries(), true};
}

} // namespace platform::posix::x11
