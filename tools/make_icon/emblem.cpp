#include "emblem.h"

namespace {

constexpr int SIZE = 32;
// Coordinates are in eighths of a pixel; each pixel is sampled on a 4 by 4 grid, so the
// sample points have odd coordinates and never fall exactly on an edge or a vertex.
constexpr int UNIT = 8;
constexpr int GRID = 4;
constexpr int SAMPLES = GRID * GRID;
constexpr int CENTRE = 16 * UNIT;
constexpr int RING_OUTER = 124; // 15.5 pixels
constexpr int RING_INNER = 104; // 13 pixels

constexpr Rgb GOLD{232, 188, 64};
constexpr Rgb OLIVE{76, 92, 36};

struct Point {
    int x;
    int y;
};

// A five-pointed star pointing up, centred a little low so that it looks centred.
constexpr std::array<Point, 10> STAR{{{128, 48},
                                      {146, 106},
                                      {208, 106},
                                      {158, 142},
                                      {178, 200},
                                      {128, 164},
                                      {78, 200},
                                      {98, 142},
                                      {48, 106},
                                      {110, 106}}};

enum class Paint { black, gold, olive };

// Even-odd rule; the products stay far inside int range at these coordinates.
bool inside_star(Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = STAR.size() - 1; i < STAR.size(); j = i++) {
        const Point a = STAR[i];
        const Point b = STAR[j];
        if ((a.y > p.y) == (b.y > p.y)) {
            continue;
        }
        // p lies left of the edge where it crosses p's row.
        const int cross = (p.x - a.x) * (b.y - a.y) - (b.x - a.x) * (p.y - a.y);
        if ((b.y > a.y) ? cross < 0 : cross > 0) {
            inside = !inside;
        }
    }
    return inside;
}

Paint paint_at(Point p) {
    const int dx = p.x - CENTRE;
    const int dy = p.y - CENTRE;
    const int distance2 = dx * dx + dy * dy;
    if (distance2 >= RING_OUTER * RING_OUTER) {
        return Paint::black;
    }
    if (distance2 >= RING_INNER * RING_INNER || inside_star(p)) {
        return Paint::gold;
    }
    return Paint::olive;
}

std::uint8_t mix(int gold, int olive, std::uint8_t gold_part, std::uint8_t olive_part) {
    return static_cast<std::uint8_t>((gold * gold_part + olive * olive_part + SAMPLES / 2) /
                                     SAMPLES);
}

// The palette holds every mixture a pixel can have: `gold` and `olive` samples out of 16,
// the rest black. Index 0 is black; the entries past the 153 mixtures stay black too.
int palette_index(int gold, int olive) {
    int index = 0;
    for (int g = 0; g < gold; ++g) {
        index += SAMPLES + 1 - g;
    }
    return index + olive;
}

} // namespace

IndexedImage make_emblem() {
    IndexedImage image;
    image.width = SIZE;
    image.height = SIZE;
    for (int gold = 0; gold <= SAMPLES; ++gold) {
        for (int olive = 0; gold + olive <= SAMPLES; ++olive) {
            image.palette[static_cast<std::size_t>(palette_index(gold, olive))] = {
                mix(gold, olive, GOLD.red, OLIVE.red), mix(gold, olive, GOLD.green, OLIVE.green),
                mix(gold, olive, GOLD.blue, OLIVE.blue)};
        }
    }
    image.pixels.reserve(SIZE * SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int gold = 0;
            int olive = 0;
            for (int sy = 0; sy < GRID; ++sy) {
                for (int sx = 0; sx < GRID; ++sx) {
                    const Paint paint = paint_at({x * UNIT + 2 * sx + 1, y * UNIT + 2 * sy + 1});
                    gold += paint == Paint::gold;
                    olive += paint == Paint::olive;
                }
            }
            image.pixels.push_back(static_cast<std::uint8_t>(palette_index(gold, olive)));
        }
    }
    return image;
}

std::vector<std::uint8_t> rgb_pixels(const IndexedImage& image) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const std::uint8_t index : image.pixels) {
        const Rgb colour = image.palette[index];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}
