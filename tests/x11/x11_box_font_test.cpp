// The boxes' fonts on a real X server: each of the three, Xft, the font set and "fixed", opened
// as a desktop without the ones before it would, measuring and drawing UTF-8 as characters,
// never as bytes; and the dpi the box takes from the screen.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "box_font.h"
#include "missing_package.h"
#include "x11_queries.h"
#ifdef RRZ_TEST_XFT
#include "xft_loader.h"
#include <dlfcn.h>
#endif

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace inspect;
using namespace platform::posix::x11;

const std::string CYRILLIC = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";                 // "Игры"
const std::string ACCENTED = "\xC3\x89t\xC3\xA9";                                // "Été"
const std::string ACCENTED_AS_LATIN_1 = "\xC3\x83\xE2\x80\xB0t\xC3\x83\xC2\xA9"; // "Ã‰tÃ©"

class BoxFonts : public X11Test {
  protected:
    void SetUp() override {
        connection_ = open_connection();
        ASSERT_NE(connection_, nullptr);
    }

    // The pixels of `text` drawn in `font` on a white pixmap, one per pixel, 1 for ink.
    std::vector<bool> drawn(const BoxFont& font, const std::string& text) {
        const int width = 200;
        const int height = 60;
        const Window root = DefaultRootWindow(g_x);
        const Pixmap pixmap =
            XCreatePixmap(g_x, root, width, height, DefaultDepth(g_x, DefaultScreen(g_x)));
        GC ours = XCreateGC(g_x, pixmap, 0, nullptr);
        XSetForeground(g_x, ours, WhitePixel(g_x, DefaultScreen(g_x)));
        XFillRectangle(g_x, pixmap, ours, 0, 0, width, height);
        XSync(g_x, False);
        const auto& x = connection_->xlib();
        GC gc = x.create_gc(connection_->display(), pixmap, 0, nullptr);
        font.draw(pixmap, gc, {BlackPixel(g_x, DefaultScreen(g_x)), 0, 0, 0}, 4, 4 + font.ascent(),
                  text);
        x.free_gc(connection_->display(), gc);
        x.sync(connection_->display(), False);
        XImage* image = XGetImage(g_x, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        std::vector<bool> ink;
        for (int py = 0; image != nullptr && py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                ink.push_back(XGetPixel(image, px, py) != WhitePixel(g_x, DefaultScreen(g_x)));
            }
        }
        if (image != nullptr) {
            XDestroyImage(image);
        }
        XFreeGC(g_x, ours);
        XFreePixmap(g_x, pixmap);
        return ink;
    }

    static int ink_of(const std::vector<bool>& pixels) {
        int count = 0;
        for (const bool pixel : pixels) {
            count += pixel ? 1 : 0;
        }
        return count;
    }

    // The font set's Cyrillic comes from the server's misc fonts.
    static bool server_has_unicode_fonts() {
        int count = 0;
        char** names = XListFonts(g_x, "-misc-fixed-*-iso10646-1", 1, &count);
        if (names != nullptr) {
            XFreeFontNames(names);
        }
        return count > 0;
    }

    std::unique_ptr<Connection> connection_;
};

TEST_F(BoxFonts, TheFontSetDrawsCyrillicAndRestoresTheLocale) {
    if (!server_has_unicode_fonts()) {
        SKIP_FOR_MISSING_PACKAGE("the X server's misc fonts", "xfonts-base");
    }
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const std::unique_ptr<BoxFont> font = open_box_font(*connection_, 13, {nullptr, true});
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    ASSERT_EQ(font->kind(), FontKind::font_set) << font->description();
    EXPECT_GE(font->ascent() + font->descent(), 12);
    EXPECT_LE(font->ascent() + font->descent(), 20);
    // Four characters, each of the cell's width: not eight bytes.
    EXPECT_EQ(font->width(CYRILLIC), font->width("abcd"));
    EXPECT_EQ(font->width(ACCENTED), font->width("abc"));
    const std::vector<bool> cyrillic = drawn(*font, CYRILLIC);
    EXPECT_GT(ink_of(cyrillic), 20);
    EXPECT_NE(cyrillic, drawn(*font, "????"));
    EXPECT_NE(drawn(*font, ACCENTED), drawn(*font, "Ete"));
    // A size the server has only by scaling its bitmaps.
    const std::unique_ptr<BoxFont> large = open_box_font(*connection_, 27, {nullptr, true});
    ASSERT_EQ(large->kind(), FontKind::font_set);
    EXPECT_GE(large->ascent() + large->descent(), 26);
}

TEST_F(BoxFonts, TheFixedFontDrawsWhatItLacksAsQuestionMarks) {
    const std::unique_ptr<BoxFont> font = open_box_font(*connection_, 13, {nullptr, false});
    ASSERT_EQ(font->kind(), FontKind::core);
    EXPECT_EQ(font->width(ACCENTED), font->width("abc"));
    EXPECT_EQ(font->width(CYRILLIC), font->width("????"));
    EXPECT_EQ(drawn(*font, CYRILLIC), drawn(*font, "????"));
    // Latin-1's accented letters it has: drawn as themselves, not as their two bytes.
    const std::vector<bool> accented = drawn(*font, ACCENTED);
    EXPECT_NE(accented, drawn(*font, "?t?"));
    EXPECT_NE(accented, drawn(*font, ACCENTED_AS_LATIN_1));
    EXPECT_GT(ink_of(accented), 10);
}

#ifdef RRZ_TEST_XFT
TEST_F(BoxFonts, XftDrawsASansFontAtTheSizeAsked) {
    const FontSources sources = desktop_font_sources();
    if (sources.xft == nullptr) {
        SKIP_FOR_MISSING_PACKAGE("libXft.so.2 and libfontconfig.so.1", "libxft2");
    }
    const std::unique_ptr<BoxFont> font = open_box_font(*connection_, 13, sources);
    ASSERT_EQ(font->kind(), FontKind::xft) << font->description();
    EXPECT_GE(font->ascent() + font->descent(), 13);
    EXPECT_LE(font->ascent() + font->descent(), 18);
    EXPECT_LT(font->width(ACCENTED), font->width(ACCENTED_AS_LATIN_1));
    const std::vector<bool> cyrillic = drawn(*font, CYRILLIC);
    EXPECT_GT(ink_of(cyrillic), 20);
    EXPECT_NE(cyrillic, drawn(*font, "????"));
    const std::unique_ptr<BoxFont> large = open_box_font(*connection_, 26, sources);
    ASSERT_EQ(large->kind(), FontKind::xft);
    EXPECT_NEAR(large->width(CYRILLIC), 2 * font->width(CYRILLIC), font->width(CYRILLIC) / 5);
}

// Fonts opened on connection after connection, as a process that shows a box and then a
// notice does: Xft's and libXrender's records of each display go with it, so no later
// connection sends a request with another's opcodes (which the server answers with an error,
// and Xlib, soon after, with an abort).
TEST_F(BoxFonts, XftFontsOnConnectionAfterConnectionLeaveNothingBehind) {
    const FontSources sources = desktop_font_sources();
    if (sources.xft == nullptr) {
        SKIP_FOR_MISSING_PACKAGE("libXft.so.2 and libfontconfig.so.1", "libxft2");
    }
    const unsigned long errors = error_count();
    for (int i = 0; i < 2000 && error_count() == errors; ++i) {
        const std::unique_ptr<Connection> c = open_connection();
        ASSERT_NE(c, nullptr);
        const std::unique_ptr<BoxFont> font = open_box_font(*c, 13, sources);
        ASSERT_EQ(font->kind(), FontKind::xft);
        EXPECT_GT(font->width("No Registry- Pathes"), 0);
        c->xlib().sync(c->display(), False);
    }
    EXPECT_EQ(error_count(), errors);
}

// A desktop without Xft: a loader told that its library does not exist is unusable, and the
// box falls back to the font set.
TEST_F(BoxFonts, WithoutXftTheBoxTakesTheFontSet) {
    if (!server_has_unicode_fonts()) {
        SKIP_FOR_MISSING_PACKAGE("the X server's misc fonts", "xfonts-base");
    }
    const FontLibraries missing("libno-such-xft.so.2", FONTCONFIG_SONAME);
    EXPECT_FALSE(missing.usable());
    EXPECT_EQ(missing.xft().font_match, nullptr);
    const FontLibraries not_xft("libm.so.6", FONTCONFIG_SONAME);
    EXPECT_FALSE(not_xft.usable());
    const std::unique_ptr<BoxFont> font =
        open_box_font(*connection_, 13, {missing.usable() ? &missing : nullptr, true});
    EXPECT_EQ(font->kind(), FontKind::font_set);
}
#endif

TEST_F(BoxFonts, TheDpiIsTheScreensWithoutXftDpi) {
    Display* display = connection_->display();
    const int screen = DefaultScreen(display);
    const platform::posix::TextDpi dpi = screen_text_dpi(*connection_);
    EXPECT_EQ(dpi.source, platform::posix::DpiSource::screen_size);
    EXPECT_DOUBLE_EQ(dpi.dpi,
                     DisplayWidth(display, screen) * 25.4 / DisplayWidthMM(display, screen));
}

} // namespace
