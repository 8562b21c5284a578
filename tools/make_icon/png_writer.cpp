#include "png_writer.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t STORED_BLOCK_MAX = 65535;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CRC_TABLE = make_crc_table();

void put_little_endian16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A chunk: length, type, data, and the CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& png, std::string_view type,
               const std::vector<std::uint8_t>& data) {
    put_big_endian32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    put_big_endian32(png, crc32(png.data() + type_at, png.size() - type_at));
}

} // namespace

void put_big_endian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    std::uint32_t c = crc ^ 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        c = CRC_TABLE[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint32_t MODULUS = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % MODULUS;
        b = (b + a) % MODULUS;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& data) {
    // CMF 0x78: deflate with a 32 KiB window; FLG 0x01: no dictionary, fastest level, and
    // 0x7801 is a multiple of 31 as the header check requires.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(STORED_BLOCK_MAX, data.size() - at);
        const bool final_block = at + length == data.size();
        out.push_back(final_block ? 0x01 : 0x00); // BFINAL, BTYPE 00, then byte-aligned
        put_little_endian16(out, length);
        put_little_endian16(out, ~length & 0xFFFF);
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    put_big_endian32(out, adler32(data.data(), data.size()));
    return out;
}

std::vector<std::uint8_t> encode_png_rgb(int width, int height,
                                         const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 ||
        rgb.size() / 3 / static_cast<std::size_t>(width) != static_cast<std::size_t>(height) ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        return {};
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    put_big_endian32(header, static_cast<std::uint32_t>(width));
    put_big_endian32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    put_chunk(png, "IHDR", header);

    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> scanlines;
    scanlines.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        scanlines.push_back(0); // filter type None
        const auto first = rgb.begin() + static_cast<std::ptrdiff_t>(row * row_bytes);
        scanlines.insert(scanlines.end(), first, first + static_cast<std::ptrdiff_t>(row_bytes));
    }
    put_chunk(png, "IDAT", zlib_stored(scanlines));
    put_chunk(png, "IEND", {});
    return png;
}
