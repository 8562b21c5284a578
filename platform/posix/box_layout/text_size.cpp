/*
 * Turns the desktop's resource text and the screen's measurements into one bounded dots-per-inch
 * value, and such a value into pixel sizes. text_dpi chooses the source and clamps the result; the
 * two size functions take their dpi as given and do not clamp it again.
 */
#include "text_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::posix {

namespace {

constexpr std::string_view XFT_DPI = "Xft.dpi";
constexpr double POINTS_PER_INCH = 72;
constexpr double MM_PER_INCH = 25.4;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<double> positive_number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "96dpi" fails. from_chars accepts "nan", which
    // `value <= 0` alone would let through.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> xft_dpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == XFT_DPI) {
            // A later line replaces an earlier result even when its value is bad: 120 and then "x"
            // gives empty.
            found = positive_number(trimmed(line.substr(colon + 1)));
        }
    }
    return found;
}

TextDpi text_dpi(std::string_view resources, int width_pixels, int width_mm) {
    TextDpi chosen{BASE_DPI, DpiSource::base};
    if (const std::optional<double> set = xft_dpi(resources)) {
        chosen = {*set, DpiSource::xft_dpi};
    } else if (width_pixels > 0 && width_mm > 0) {
        // 1920 pixels across 508 mm give 96.
        chosen = {width_pixels * MM_PER_INCH / width_mm, DpiSource::screen_size};
    }
    // The source stays as chosen: an Xft.dpi of 600 becomes 480, still marked xft_dpi.
    chosen.dpi = std::clamp(chosen.dpi, MIN_DPI, MAX_DPI);
    return chosen;
}

int font_pixel_size(double dpi) {
    return std::max(1, static_cast<int>(std::lround(BOX_FONT_POINTS * dpi / POINTS_PER_INCH)));
}

int scaled(int pixels_at_base, double dpi) {
    // Halves round up here: 5 at 144 dpi is 7.5, so 8.
    return std::max(1, static_cast<int>(std::lround(pixels_at_base * dpi / BASE_DPI)));
}

} // namespace platform::posix
