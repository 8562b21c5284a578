// The font of the launcher's own boxes and notices, whatever the desktop has: a scalable font
// through Xft and fontconfig, else the X server's fonts as a font set in a UTF-8 locale, else
// its "fixed" font. Each measures and draws lines of valid UTF-8 (drawable_utf8's), so that
// the layout can be made with it and the lines drawn as laid out.
#pragma once

#include "box_layout.h"
#include "text_size.h"
#include "xlib_loader.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::posix::x11 {

class FontLibraries;

enum class FontKind { xft, font_set, core };

// The colour of the text: the GC's foreground is set to `pixel`; Xft blends the colour itself.
struct Ink {
    unsigned long pixel;
    unsigned short red;
    unsigned short green;
    unsigned short blue;
};

class BoxFont {
  public:
    BoxFont() = default;
    BoxFont(const BoxFont&) = delete;
    BoxFont& operator=(const BoxFont&) = delete;
    virtual ~BoxFont() = default;

    virtual FontKind kind() const = 0;
    // Which font it is, for the trace.
    virtual std::string description() const = 0;
    virtual int ascent() const = 0;
    virtual int descent() const = 0;
    // The advance of `text` in pixels.
    virtual int width(std::string_view text) const = 0;
    virtual void draw(Drawable target, GC gc, const Ink& ink, int x, int baseline,
                      std::string_view text) const = 0;

    // The font as the layout sees it; it measures with this font, so it must not outlive it.
    FontMeasure measure() const;
};

// The fonts to try, in order: Xft (through `xft`, unless null) and the font set (unless
// false); the "fixed" font comes last in any case. Tests leave some out.
struct FontSources {
    const FontLibraries* xft = nullptr;
    bool font_set = true;
};

// The process's Xft and fontconfig where they load, and the font set.
FontSources desktop_font_sources();

// The first font of `sources` that opens at `pixel_size`: for Xft, fontconfig's match for
// "sans"; for the font set, the server's fonts of that size. Else "fixed", or the server's
// default font where even that is missing. Never null.
std::unique_ptr<BoxFont> open_box_font(const Connection& c, int pixel_size,
                                       const FontSources& sources);

// The dpi of the screen's text: Xft.dpi from the resources that the connection read (the
// RESOURCE_MANAGER property of the root window), else the screen's size (see text_dpi).
TextDpi screen_text_dpi(const Connection& c);

// Draws the lines of `layout` where it places them, in `font`, on `target`.
void draw_lines(const BoxFont& font, Drawable target, GC gc, const Ink& ink,
                const BoxLayout& layout);

} // namespace platform::posix::x11
