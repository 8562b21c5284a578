// make_icon: draws the launcher's icon and writes it in the three forms the build uses:
// rerazoz.ico (the Windows resource), rerazoz.png (for a desktop icon theme) and
// icon_pixels.inc (ARGB pixels for the X11 backdrop window).
//
// Usage: make_icon OUTPUT_DIRECTORY
#include "argb_source.h"
#include "emblem.h"
#include "ico_writer.h"
#include "png_writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool write_file(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_icon: can't write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: make_icon OUTPUT_DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const IndexedImage emblem = make_emblem();
    const std::vector<std::uint8_t> ico = encode_ico_8bpp(emblem);
    const std::vector<std::uint8_t> png =
        encode_png_rgb(emblem.width, emblem.height, rgb_pixels(emblem));
    const std::string argb = argb_source(emblem);

    const bool written = write_file(dir + "rerazoz.ico", ico.data(), ico.size()) &&
                         write_file(dir + "rerazoz.png", png.data(), png.size()) &&
                         write_file(dir + "icon_pixels.inc", argb.data(), argb.size());
    return written ? 0 : 1;
}
