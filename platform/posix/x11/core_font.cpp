// The box font of last resort: the server's "fixed" font, which every X server has, with 8 bits
// a character. Each character is looked up in the font; what it lacks (Cyrillic, in Latin-1's
// "fixed") is drawn as "?", never as the bytes of its UTF-8.
#include "box_font_kinds.h"
#include "utf8_text.h"

#include <climits>

namespace platform::posix::x11 {

namespace {

constexpr const char* FONT_NAME = "fixed";
// The server's default font, where even "fixed" can't be loaded, is "fixed" of 6x13.
constexpr int DEFAULT_ADVANCE = 6;
constexpr int DEFAULT_ASCENT = 10;
constexpr int DEFAULT_DESCENT = 3;

// Whether `font` draws `c` from an 8-bit string: a character of its first row with any
// metrics (a character whose metrics are all zero does not exist).
bool has(const XFontStruct* font, char32_t c) {
    if (font == nullptr) {
        return c >= 0x20 && c < 0x7F;
    }
    if (c > 0xFF || font->min_byte1 != 0 || c < font->min_char_or_byte2 ||
        c > font->max_char_or_byte2) {
        return false;
    }
    if (font->per_char == nullptr) {
        return true;
    }
    const XCharStruct& m = font->per_char[c - font->min_char_or_byte2];
    return m.width != 0 || m.ascent != 0 || m.descent != 0 || m.lbearing != 0 || m.rbearing != 0;
}

class CoreBoxFont final : public BoxFont {
  public:
    CoreBoxFont(const Connection& c, XFontStruct* font) : connection_(c), font_(font) {}
    ~CoreBoxFont() override {
        if (font_ != nullptr) {
            connection_.xlib().free_font(connection_.display(), font_);
        }
    }

    FontKind kind() const override { return FontKind::core; }
    std::string description() const override {
        return font_ != nullptr ? std::string("core font ") + FONT_NAME
                                : std::string("the server's default font");
    }
    int ascent() const override { return font_ != nullptr ? font_->ascent : DEFAULT_ASCENT; }
    int descent() const override { return font_ != nullptr ? font_->descent : DEFAULT_DESCENT; }

    int width(std::string_view text) const override {
        const std::string bytes = eight_bit(text);
        if (font_ == nullptr) {
            return static_cast<int>(bytes.size()) * DEFAULT_ADVANCE;
        }
        return connection_.xlib().text_width(font_, bytes.data(), length(bytes));
    }

    void draw(Drawable target, GC gc, const Ink& ink, int x, int baseline,
              std::string_view text) const override {
        const auto& x11 = connection_.xlib();
        Display* display = connection_.display();
        x11.set_foreground(display, gc, ink.pixel);
        if (font_ != nullptr) {
            x11.set_font(display, gc, font_->fid);
        }
        const std::string bytes = eight_bit(text);
        x11.draw_string(display, target, gc, x, baseline, bytes.data(), length(bytes));
    }

  private:
    static int length(const std::string& bytes) {
        return static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    }

    // `text` as the font's 8-bit characters.
    std::string eight_bit(std::string_view text) const {
        std::string bytes;
        bytes.reserve(text.size());
        for (std::size_t at = 0; at < text.size();) {
            const char32_t c = decode_code_point(text, at);
            bytes += has(font_, c) ? static_cast<char>(c) : '?';
        }
        return bytes;
    }

    const Connection& connection_;
    XFontStruct* font_;
};

} // namespace

std::unique_ptr<BoxFont> open_core_font(const Connection& c) {
    return std::make_unique<CoreBoxFont>(c, c.xlib().load_query_font(c.display(), FONT_NAME));
}

} // namespace platform::posix::x11
