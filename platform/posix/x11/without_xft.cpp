// The box fonts in a build without the Xft headers: the X server's own fonts only.
#include "box_font_kinds.h"

namespace platform::posix::x11 {

std::unique_ptr<BoxFont> open_xft_font(const Connection&, const FontLibraries&, int) {
    return nullptr;
}

FontSources desktop_font_sources() {
    return {nullptr, true};
}

} // namespace platform::posix::x11
