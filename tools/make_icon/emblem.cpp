#include "emblem.h"

namespace {

// The picture is drawn in eighths of a pixel of the 32 by 32 icon, and sampled in units eight
// times finer still, so that a pixel of the 256 by 256 icon holds a 4 by 4 grid of whole
// sample points as a pixel of the 32 by 32 one does. Sample points lie on odd multiples of
// half their spacing, where no vertex of the star lies.
constexpr int FINE = 8;
constexpr int SPAN = 32 * 8 * FINE; // the icon's side in sample units
constexpr int GRID = 4;
constexpr int SAMPLES = GRID * GRID;
constexpr int CENTRE = 16 * 8;
constexpr int RING_OUTER = 124; // 15.5 pixels of the 32 by 32 icon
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
        const Point a{STAR[i].x * FINE, STAR[i].y * FINE};
        const Point b{STAR[j].x * FINE, STAR[j].y * FINE};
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

// `p` in sample units.
Paint paint_at(Point p) {
    const int dx = p.x - CENTRE * FINE;
    const int dy = p.y - CENTRE * FINE;
    const int distance2 = dx * dx + dy * dy;
    if (distance2 >= RING_OUTER * RING_OUTER * FINE * FINE) {
        return Paint::black;
    }
    if (distance2 >= RING_INNER * RING_INNER * FINE * FINE || inside_star(p)) {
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

IndexedImage make_emblem(int size) {
    IndexedImage image;
    // A pixel must hold the 4 by 4 grid on odd sample coordinates: `step` even.
    if (size < 1 || SPAN % size != 0 || SPAN / size % (2 * GRID) != 0) {
        return image;
    }
    const int pixel = SPAN / size; // a pixel's side in sample units
    const int step = pixel / GRID;
    image.width = size;
    image.height = size;
    for (int gold = 0; gold <= SAMPLES; ++gold) {
        for (int olive = 0; gold + olive <= SAMPLES; ++olive) {
            image.palette[static_cast<std::size_t>(palette_index(gold, olive))] = {
                mix(gold, olive, GOLD.red, OLIVE.red), mix(gold, olive, GOLD.green, OLIVE.green),
                mix(gold, olive, GOLD.blue, OLIVE.blue)};
        }
    }
    image.pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int gold = 0;
            int olive = 0;
            for (int sy = 0; sy < GRID; ++sy) {
                for (int sx = 0; sx < GRID; ++sx) {
                    const Paint paint = paint_at(
                        {x * pixel + step * sx + step / 2, y * pixel + step * sy + step / 2});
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
