// The launcher's icon picture: an olive badge with a gold ring and a gold star, on black.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A picture of palette indices, rows from the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<std::uint8_t> pixels;
};

// Draws the emblem `size` pixels square: 32 (the window's and the .ico's), 64, 128 or 256 for
// icon themes, or any side that divides 256 (1, 2, ... 256; eight or more to show anything).
// Any other size gives an empty image (width and height 0). Integer arithmetic only, so every
// machine draws the same bytes; every size shows the same picture, only finer.
IndexedImage make_emblem(int size);

// The picture as 8-bit RGB triples, rows from the top.
std::vector<std::uint8_t> rgb_pixels(const IndexedImage& image);
