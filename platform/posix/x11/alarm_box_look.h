// What the alarm box is on a display before it is shown: the font it is drawn in, the dpi its
// text is sized for, and its layout on the primary output. The box shows exactly this; tests
// read it to find the box's lines and its button.
#pragma once

#include "box_font.h"
#include "box_layout.h"
#include "text_size.h"

#include <memory>
#include <string_view>

namespace platform::posix::x11 {

struct AlarmBoxLook {
    std::unique_ptr<BoxFont> font;
    TextDpi dpi{};
    BoxLayout layout;
};

// The box for `text` on `c`: the dpi from screen_text_dpi, the first font of `sources` at the
// size for it, and the layout of `text` and of the box's own `words` in that font for the
// primary output.
AlarmBoxLook look_of_alarm_box(const Connection& c, std::string_view text,
                               const FontSources& sources, const BoxWords& words = {});

} // namespace platform::posix::x11
