// The three kinds of box font, each opened on its own; open_box_font tries them in order.
#pragma once

#include "box_font.h"

#include <memory>

namespace platform::posix::x11 {

// Fontconfig's match for "sans" at `pixel_size`, drawn by Xft; null where none opens.
std::unique_ptr<BoxFont> open_xft_font(const Connection& c, const FontLibraries& libraries,
                                       int pixel_size);

// The server's fonts of `pixel_size` for every character set of a UTF-8 locale, drawn by
// Xutf8DrawString; null where the system has no UTF-8 locale or the server no such fonts.
std::unique_ptr<BoxFont> open_font_set(const Connection& c, int pixel_size);

// The server's "fixed" font, 8 bits a character: what it lacks is drawn as "?".
std::unique_ptr<BoxFont> open_core_font(const Connection& c);

} // namespace platform::posix::x11
