// The launcher's icon: the encoders of tools/make_icon and the files kept in window/icon/.
#include "emblem.h"
#include "ico_writer.h"
#include "png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

#include "window/icon/icon_pixels.inc"

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& name) {
    std::ifstream in(std::string(RRZ_ICON_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t le16(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3);
}

Bytes as_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Undoes a zlib stream of stored blocks, checking every length field and the checksum;
// fails the test on anything else.
Bytes inflate_stored(const Bytes& z) {
    Bytes out;
    EXPECT_EQ(z.at(0), 0x78);
    EXPECT_EQ((z.at(0) * 256 + z.at(1)) % 31, 0);
    std::size_t at = 2;
    bool final_block = false;
    while (!final_block) {
        const std::uint8_t header = z.at(at);
        EXPECT_EQ(header & 0x06, 0) << "not a stored block";
        final_block = header & 1;
        const std::uint32_t length = le16(z, at + 1);
        EXPECT_EQ(length ^ le16(z, at + 3), 0xFFFFu);
        out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
        at += 5 + length;
    }
    EXPECT_EQ(be32(z, at), adler32(out.data(), out.size()));
    EXPECT_EQ(at + 4, z.size());
    return out;
}

TEST(Checksums, MatchTheReferenceValues) {
    const Bytes digits = as_bytes("123456789");
    EXPECT_EQ(crc32(digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    const Bytes word = as_bytes("Wikipedia");
    EXPECT_EQ(adler32(word.data(), word.size()), 0x11E60398u);
    EXPECT_EQ(adler32(nullptr, 0), 1u);
    // Past 5552 bytes the sums must be reduced, or they overflow.
    const Bytes ones(100000, 0xFF);
    EXPECT_EQ(adler32(ones.data(), ones.size()), 0x149a302cu);
}

TEST(ZlibStored, SplitsIntoBlocksOfAtMost65535Bytes) {
    struct Case {
        std::size_t size;
        std::size_t blocks;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{65535, 1}, Case{65536, 2}, Case{140000, 3}}) {
        SCOPED_TRACE(c.size);
        Bytes data(c.size);
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        }
        const Bytes z = zlib_stored(data);
        EXPECT_EQ(z.size(), 2 + 5 * c.blocks + c.size + 4);
        EXPECT_EQ(inflate_stored(z), data);
    }
}

TEST(Encoders, RefuseImagesTheyCannotHold) {
    EXPECT_TRUE(encode_png_rgb(0, 1, {}).empty());
    EXPECT_TRUE(encode_png_rgb(1, 0, {}).empty());
    EXPECT_TRUE(encode_png_rgb(-1, -1, Bytes(3)).empty());
    EXPECT_TRUE(encode_png_rgb(2, 2, Bytes(11)).empty());
    EXPECT_TRUE(encode_png_rgb(0x40000000, 0x40000000, Bytes(12)).empty());
    EXPECT_FALSE(encode_png_rgb(2, 2, Bytes(12)).empty());

    IndexedImage image;
    for (const auto& [w, h, pixels] : {std::tuple{0, 1, 0}, {256, 1, 256}, {2, 2, 3}}) {
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<std::size_t>(pixels), 0);
        EXPECT_TRUE(encode_ico_8bpp(image).empty()) << w << "x" << h;
    }
    EXPECT_EQ(dib_row_bytes(3, 8), 4u);
    EXPECT_EQ(dib_row_bytes(32, 1), 4u);
    EXPECT_EQ(dib_row_bytes(33, 1), 8u);
}

TEST(Emblem, EveryThemeSizeShowsThe32By32Picture) {
    const std::vector<std::uint8_t> small = rgb_pixels(make_emblem(32));
    ASSERT_EQ(small.size(), 32u * 32 * 3);
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const IndexedImage image = make_emblem(size);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        const std::vector<std::uint8_t> rgb = rgb_pixels(image);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(size * size * 3));
        // Each block of the larger picture that covers one 32 by 32 pixel averages to about that
        // pixel's colour: the larger one is finer, not moved, scaled or drawn anew. Its finer
        // sampling moves an edge pixel's mixture by a step or two of 1/16 (19 at most, measured);
        // the picture moved by one pixel of the 32 by 32 one differs by over 100.
        const int block = size / 32;
        int worst = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    int sum = 0;
                    for (int by = 0; by < block; ++by) {
                        for (int bx = 0; bx < block; ++bx) {
                            const std::size_t at =
                                (static_cast<std::size_t>(y * block + by) * size + x * block + bx) *
                                    3 +
                                channel;
                            sum += rgb[at];
                        }
                    }
                    const int average = sum / (block * block);
                    const int difference = average - small[(y * 32 + x) * 3 + channel];
                    worst = std::max(worst, difference < 0 ? -difference : difference);
                }
            }
        }
        EXPECT_LE(worst, 32);
        // The pure colours stay pure: the middle of the star is gold, the corner black.
        const std::size_t middle = (static_cast<std::size_t>(size / 2) * size + size / 2) * 3;
        EXPECT_EQ(rgb[middle], 232);
        EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    }
}

TEST(Emblem, SizesThatSplitNoSampleGridGiveAnEmptyImage) {
    for (const int size : {0, -32, 3, 48, 96, 257, 512}) {
        SCOPED_TRACE(size);
        const IndexedImage image = make_emblem(size);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(encode_png_rgb(image.width, image.height, rgb_pixels(image)).empty());
    }
    EXPECT_EQ(make_emblem(8).width, 8);
}

// The three files kept in window/icon/ hold one picture.
class IconFiles : public testing::Test {
  protected:
    const Bytes ico = read_file("rerazoz.ico");
    const Bytes png = read_file("rerazoz.png");
};

TEST_F(IconFiles, IcoHoldsOne32By32ImageAt8BitsWith256ColoursAndAnEmptyMask) {
    ASSERT_EQ(ico.size(), 6u + 16 + 40 + 256 * 4 + 32 * 32 + 32 * 4);
    EXPECT_EQ(le16(ico, 0), 0u); // reserved
    EXPECT_EQ(le16(ico, 2), 1u); // icon
    EXPECT_EQ(le16(ico, 4), 1u); // one image
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 0); // 256 colours or more
    EXPECT_EQ(le16(ico, 10), 1u);
    EXPECT_EQ(le16(ico, 12), 8u);
    EXPECT_EQ(le32(ico, 14), ico.size() - 22);
    EXPECT_EQ(le32(ico, 18), 22u);

    EXPECT_EQ(le32(ico, 22), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(le32(ico, 26), 32u);  // width
    EXPECT_EQ(le32(ico, 30), 64u);  // height: image and mask
    EXPECT_EQ(le16(ico, 34), 1u);   // planes
    EXPECT_EQ(le16(ico, 36), 8u);   // bits per pixel
    EXPECT_EQ(le32(ico, 38), 0u);   // BI_RGB
    EXPECT_EQ(le32(ico, 54), 256u); // colours used
    const std::size_t mask_at = 22 + 40 + 256 * 4 + 32 * 32;
    EXPECT_EQ(Bytes(ico.begin() + static_cast<std::ptrdiff_t>(mask_at), ico.end()),
              Bytes(32 * 4, 0));
}

TEST_F(IconFiles, PngAndArgbShowTheIcoPicture) {
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    Bytes idat;
    std::size_t at = 8;
    std::string types;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        EXPECT_EQ(be32(png, at + 8 + length), crc32(png.data() + at + 4, length + 4));
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        types += type + " ";
        if (type == "IHDR") {
            EXPECT_EQ(be32(png, at + 8), 32u);
            EXPECT_EQ(be32(png, at + 12), 32u);
            EXPECT_EQ(Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 16),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 21)),
                      (Bytes{8, 2, 0, 0, 0}));
        } else if (type == "IDAT") {
            idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    const Bytes scanlines = inflate_stored(idat);
    ASSERT_EQ(scanlines.size(), 32u * (1 + 32 * 3));

    ASSERT_EQ(ICON_WIDTH * ICON_HEIGHT, 32 * 32);
    std::size_t distinct = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // The .ico stores its rows from the bottom, each colour as blue, green, red.
            const std::uint8_t index = ico.at(22 + 40 + 256 * 4 + (31 - y) * 32 + x);
            const std::size_t colour_at = 22 + 40 + index * 4u;
            const std::uint32_t from_ico =
                0xFF000000u | ico[colour_at + 2] << 16 | ico[colour_at + 1] << 8 | ico[colour_at];
            const std::size_t rgb_at = y * (1 + 32 * 3) + 1 + x * 3;
            ASSERT_EQ(scanlines[y * (1 + 32 * 3)], 0) << "filter";
            const std::uint32_t from_png = 0xFF000000u | scanlines[rgb_at] << 16 |
                                           scanlines[rgb_at + 1] << 8 | scanlines[rgb_at + 2];
            ASSERT_EQ(from_png, from_ico);
            ASSERT_EQ(ICON_ARGB[y * 32 + x], from_ico);
            distinct += from_ico != ICON_ARGB[0];
        }
    }
    // A picture, not a blank square; its corners lie outside the badge, on black.
    EXPECT_GT(distinct, 32u * 32 / 2);
    EXPECT_EQ(ICON_ARGB[0], 0xFF000000u);
    EXPECT_EQ(ICON_ARGB[32 * 32 - 1], 0xFF000000u);
}

} // namespace
