// A PNG encoder of our own: truecolour images in zlib streams of stored (uncompressed)
// deflate blocks, so it needs no compression library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// CRC-32 as PNG and zlib define it (polynomial 0xEDB88320, reflected, inverted).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// Adler-32 as zlib defines it.
std::uint32_t adler32(const std::uint8_t* data, std::size_t size);

// A zlib stream holding `data` in stored deflate blocks of at most 65535 bytes each; empty
// data gives one empty final block.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& data);

// A PNG file of an 8-bit RGB image, rows from the top, `rgb` holding width * height * 3
// bytes. Returns an empty vector when the sizes don't agree or a side is not positive.
std::vector<std::uint8_t> encode_png_rgb(int width, int height,
                                         const std::vector<std::uint8_t>& rgb);

// Appends `value` to `out` most significant byte first, as PNG stores its numbers.
void put_big_endian32(std::vector<std::uint8_t>& out, std::uint32_t value);
