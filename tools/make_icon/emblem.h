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

// Draws the 32 by 32 emblem. Integer arithmetic only, so every machine draws the same bytes.
IndexedImage make_emblem();

// The picture as 8-bit RGB triples, rows from the top.
std::vector<std::uint8_t> rgb_pixels(const IndexedImage& image);
