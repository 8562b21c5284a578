// Tells what each sampled frame of a session shows, for the frame sampler of the Wayland tier:
//   frame_kinds RRGGBB[,RRGGBB...] FRAME.ppm...
// The colours are the children's windows. For each frame (binary PPM, P6, 8 bits a channel),
// in the order given, one line "FRAME KIND BLACK CHILD OTHER COLOUR" with its pixel counts and
// the child's colour seen most ("-" for none):
//   black    nothing but black: the backdrop, or a child's black picture
//   child    a child's window shows (4 % of the frame in a child's colour at least: half a
//            window of 240x160 on an 800x600 screen, at any scale)
//   desktop  no child's window, and more than 5 % of the frame neither black nor a child's
//            colour: the desktop, or a window fading over it
//   mixed    anything else (a few stray pixels)
//   bad      the file is not such a PPM
// A pixel is black when no channel is above 16; of a child's colour when each channel is within
// 16 of it. Exit status 0, 2 on bad usage.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int NEAR = 16;
// Half a child's window of 240x160 on the tier's 800x600 screen, at whatever scale it was
// sampled.
constexpr long CHILD_WINDOW_PERCENT = 4;
constexpr long DESKTOP_PERCENT = 5;

struct Rgb {
    int r;
    int g;
    int b;
};

bool parse_colours(const std::string& list, std::vector<Rgb>& colours) {
    std::istringstream in(list);
    std::string hex;
    while (std::getline(in, hex, ',')) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        if (hex.size() != 6 || *end != '\0') {
            return false;
        }
        colours.push_back({static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF)});
    }
    return !colours.empty();
}

// The header's next number, past blanks and comments.
bool header_number(std::istream& in, long& value) {
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    return static_cast<bool>(in >> value);
}

bool near(const unsigned char* pixel, const Rgb& colour) {
    return std::abs(pixel[0] - colour.r) <= NEAR && std::abs(pixel[1] - colour.g) <= NEAR &&
           std::abs(pixel[2] - colour.b) <= NEAR;
}

struct Counts {
    long black = 0;
    long child = 0;
    long other = 0;
    std::vector<long> per_colour;
};

bool count_frame(const char* path, const std::vector<Rgb>& colours, Counts& counts) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    long width = 0;
    long height = 0;
    long depth = 0;
    if (!(in >> magic) || magic != "P6" || !header_number(in, width) ||
        !header_number(in, height) || !header_number(in, depth) || depth != 255 || width <= 0 ||
        height <= 0 || width > 16384 || height > 16384) {
        return false;
    }
    in.get();
    counts.per_colour.assign(colours.size(), 0);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
    if (!in.read(reinterpret_cast<char*>(pixels.data()),
                 static_cast<std::streamsize>(pixels.size()))) {
        return false;
    }
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const unsigned char* pixel = &pixels[i];
        if (pixel[0] <= NEAR && pixel[1] <= NEAR && pixel[2] <= NEAR) {
            ++counts.black;
        } else if (const auto c = std::find_if(colours.begin(), colours.end(),
                                               [&](const Rgb& rgb) { return near(pixel, rgb); });
                   c != colours.end()) {
            ++counts.child;
            ++counts.per_colour[static_cast<std::size_t>(c - colours.begin())];
        } else {
            ++counts.other;
        }
    }
    return true;
}

std::string hex_of(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

const char* kind_of(const Counts& counts) {
    const long all = counts.black + counts.child + counts.other;
    if (counts.child * 100 >= all * CHILD_WINDOW_PERCENT) {
        return "child";
    }
    if (counts.other * 100 > all * DESKTOP_PERCENT) {
        return "desktop";
    }
    return counts.other == 0 && counts.child == 0 ? "black" : "mixed";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Rgb> colours;
    if (argc < 2 || !parse_colours(argv[1], colours)) {
        std::fprintf(stderr, "usage: frame_kinds RRGGBB[,RRGGBB...] FRAME.ppm...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        Counts counts;
        if (!count_frame(argv[i], colours, counts)) {
            std::printf("%s bad 0 0 0 -\n", argv[i]);
            continue;
        }
        const auto most = std::max_element(counts.per_colour.begin(), counts.per_colour.end());
        std::printf(
            "%s %s %ld %ld %ld %s\n", argv[i], kind_of(counts), counts.black, counts.child,
            counts.other,
            *most > 0 ? hex_of(colours[static_cast<std::size_t>(most - counts.per_colour.begin())])
                            .c_str()
                      : "-");
    }
    return 0;
}
