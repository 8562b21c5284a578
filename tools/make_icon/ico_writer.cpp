#include "ico_writer.h"

namespace {

constexpr std::uint32_t ICONDIR_BYTES = 6;
constexpr std::uint32_t ICONDIRENTRY_BYTES = 16;
constexpr std::uint32_t BITMAPINFOHEADER_BYTES = 40;
constexpr std::uint32_t PALETTE_ENTRIES = 256;

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

std::size_t dib_row_bytes(int width, int bits_per_pixel) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel) + 31) / 32 *
           4;
}

std::vector<std::uint8_t> encode_ico_8bpp(const IndexedImage& image) {
    const int w = image.width;
    const int h = image.height;
    if (w < 1 || w > 255 || h < 1 || h > 255 ||
        image.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return {};
    }
    const std::size_t colour_row = dib_row_bytes(w, 8);
    const std::size_t mask_row = dib_row_bytes(w, 1);
    const auto image_bytes = static_cast<std::uint32_t>((colour_row + mask_row) * h);
    const std::uint32_t resource_bytes = BITMAPINFOHEADER_BYTES + PALETTE_ENTRIES * 4 + image_bytes;

    std::vector<std::uint8_t> ico;
    put16(ico, 0); // reserved
    put16(ico, 1); // type: icon
    put16(ico, 1); // one image

    ico.push_back(static_cast<std::uint8_t>(w));
    ico.push_back(static_cast<std::uint8_t>(h));
    ico.push_back(0); // colour count: 0 stands for 256 or more
    ico.push_back(0); // reserved
    put16(ico, 1);    // planes
    put16(ico, 8);    // bits per pixel
    put32(ico, resource_bytes);
    put32(ico, ICONDIR_BYTES + ICONDIRENTRY_BYTES);

    put32(ico, BITMAPINFOHEADER_BYTES);
    put32(ico, static_cast<std::uint32_t>(w));
    put32(ico, static_cast<std::uint32_t>(h * 2)); // the colour image and the mask, stacked
    put16(ico, 1);                                 // planes
    put16(ico, 8);                                 // bits per pixel
    put32(ico, 0);                                 // BI_RGB
    put32(ico, image_bytes);
    put32(ico, 0); // pixels per metre, x
    put32(ico, 0); // pixels per metre, y
    put32(ico, PALETTE_ENTRIES);
    put32(ico, 0); // all colours important

    for (const Rgb& colour : image.palette) {
        ico.insert(ico.end(), {colour.blue, colour.green, colour.red, 0});
    }
    // A DIB stores its rows from the bottom.
    for (int y = h - 1; y >= 0; --y) {
        const auto first = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w;
        ico.insert(ico.end(), first, first + w);
        ico.insert(ico.end(), colour_row - static_cast<std::size_t>(w), 0);
    }
    ico.insert(ico.end(), mask_row * static_cast<std::size_t>(h), 0);
    return ico;
}
