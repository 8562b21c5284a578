// The Windows icon file (.ico) of a palette image: one image, 8 bits per pixel, 256-colour
// palette, and an empty AND mask so that the whole square is opaque.
#pragma once

#include "emblem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The .ico bytes; empty when the image is not between 1 and 255 pixels on each side or
// its pixel count does not match its size.
std::vector<std::uint8_t> encode_ico_8bpp(const IndexedImage& image);

// The 8-bit image's row length in a DIB, and the AND mask's: both padded to 4 bytes.
std::size_t dib_row_bytes(int width, int bits_per_pixel);
