// How large the player's boxes draw their text: at the desktop's own setting where it has one
// (the resource Xft.dpi, which GNOME, KDE and xrdb set), else from the screen's physical
// size.
#pragma once

#include <optional>
#include <string_view>

namespace platform::posix {

// The dots per inch that the box's sizes are given for: at 96, a 10-point font is 13 pixels.
inline constexpr double BASE_DPI = 96;
// What a reading outside this range would make is a box of specks or of a few giant
// letters; such a reading is taken at the bound.
inline constexpr double MIN_DPI = 72;
inline constexpr double MAX_DPI = 480;
inline constexpr double BOX_FONT_POINTS = 10;
enum class DpiSource { xft_dpi, screen_size, base };

struct TextDpi {
    double dpi;
    DpiSource source;
};

// The value of the resource "Xft.dpi" in `resources`, the text of the root window's
// RESOURCE_MANAGER property (lines of "name:value"; the last line that names it counts).
// Empty when no line names it or its value is not a positive number.
std::optional<double> xft_dpi(std::string_view resources);

// Xft.dpi from `resources` when it has one; else the screen's width in pixels by its width in
// millimetres, when both are above zero; else BASE_DPI. Kept within MIN_DPI and MAX_DPI.
TextDpi text_dpi(std::string_view resources, int width_pixels, int width_mm);

// The font's size in pixels at `dpi`.
int font_pixel_size(double dpi);

// `pixels_at_base` (a length at BASE_DPI) at `dpi`, rounded; at least 1.
int scaled(int pixels_at_base, double dpi);

} // namespace platform::posix
