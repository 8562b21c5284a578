// The box font as a font set of the X server's own fonts, for a desktop without Xft: one font
// for each character set of a UTF-8 locale (Latin, Cyrillic, Greek and more among the server's
// misc fonts), so that Xutf8DrawString draws any of them.
#include "box_font_kinds.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <langinfo.h>
#include <string>

namespace platform::posix::x11 {

namespace {

int length(std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

// LC_CTYPE in a UTF-8 locale while it lives, put back as it was when it goes: a font set holds
// the character sets of the locale it was made in, and the launcher's own is "C", whose only
// character set is Latin-1.
class Utf8CharacterTypes {
  public:
    Utf8CharacterTypes() {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        saved_ = current != nullptr ? current : "C";
        if (in_utf8()) {
            usable_ = true;
            return;
        }
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, name) != nullptr && in_utf8()) {
                usable_ = true;
                changed_ = true;
                return;
            }
        }
        std::setlocale(LC_CTYPE, saved_.c_str());
    }
    Utf8CharacterTypes(const Utf8CharacterTypes&) = delete;
    Utf8CharacterTypes& operator=(const Utf8CharacterTypes&) = delete;
    ~Utf8CharacterTypes() {
        if (changed_) {
            std::setlocale(LC_CTYPE, saved_.c_str());
        }
    }

    bool usable() const { return usable_; }

  private:
    static bool in_utf8() {
        std::string codeset = ::nl_langinfo(CODESET);
        for (char& c : codeset) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return codeset == "UTF-8" || codeset == "UTF8";
    }

    std::string saved_;
    bool usable_ = false;
    bool changed_ = false;
};

class FontSetBoxFont final : public BoxFont {
  public:
    FontSetBoxFont(const Connection& c, XFontSet set) : connection_(c), set_(set) {
        const XFontSetExtents* extents = c.xlib().extents_of_font_set(set);
        ascent_ = -extents->max_logical_extent.y;
        descent_ = extents->max_logical_extent.height + extents->max_logical_extent.y;
    }
    ~FontSetBoxFont() override { connection_.xlib().free_font_set(connection_.display(), set_); }

    FontKind kind() const override { return FontKind::font_set; }
    std::string description() const override {
        XFontStruct** fonts = nullptr;
        char** names = nullptr;
        const int count = connection_.xlib().fonts_of_font_set(set_, &fonts, &names);
        return "font set of " + std::to_string(count) + " fonts (" +
               (count > 0 ? names[0] : "none") + ", ...)";
    }
    int ascent() const override { return ascent_; }
    int descent() const override { return descent_; }

    int width(std::string_view text) const override {
        return connection_.xlib().utf8_text_escapement(set_, text.data(), length(text));
    }

    void draw(Drawable target, GC gc, const Ink& ink, int x, int baseline,
              std::string_view text) const override {
        const auto& x11 = connection_.xlib();
        x11.set_foreground(connection_.display(), gc, ink.pixel);
        x11.utf8_draw_string(connection_.display(), target, set_, gc, x, baseline, text.data(),
                             length(text));
    }

  private:
    const Connection& connection_;
    XFontSet set_;
    int ascent_ = 0;
    int descent_ = 0;
};

// Fonts of the size asked for, medium and upright where the server has them; a server that
// scales its bitmap fonts has every size.
std::string base_font_names(int pixel_size) {
    const std::string size = std::to_string(pixel_size);
    return "-*-*-medium-r-normal--" + size + "-*-*-*-*-*-*-*,-*-*-*-*-*--" + size +
           "-*-*-*-*-*-*-*";
}

} // namespace

std::unique_ptr<BoxFont> open_font_set(const Connection& c, int pixel_size) {
    const Utf8CharacterTypes utf8;
    const auto& x = c.xlib();
    if (!utf8.usable() || !x.supports_locale()) {
        return nullptr;
    }
    char** missing = nullptr;
    int missing_count = 0;
    char* default_string = nullptr;
    // A character set without a font is left out: its characters are not drawn.
    XFontSet set = x.create_font_set(c.display(), base_font_names(pixel_size).c_str(), &missing,
                                     &missing_count, &default_string);
    if (missing != nullptr) {
        x.free_string_list(missing);
    }
    if (set == nullptr) {
        return nullptr;
    }
    XFontStruct** fonts = nullptr;
    char** names = nullptr;
    if (x.fonts_of_font_set(set, &fonts, &names) <= 0) {
        x.free_font_set(c.display(), set);
        return nullptr;
    }
    return std::make_unique<FontSetBoxFont>(c, set);
}

} // namespace platform::posix::x11
