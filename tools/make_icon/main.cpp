// make_icon: draws the launcher's icon and writes it in the forms the build uses.
//
//   make_icon OUTPUT_DIRECTORY          rerazoz.ico (the Windows resource), rerazoz.png (32 by
//                                       32) and icon_pixels.inc (ARGB pixels for the X11
//                                       backdrop window): the files kept in window/icon/
//   make_icon --hicolor THEME_DIRECTORY THEME_DIRECTORY/SIZExSIZE/apps/rerazoz.png for each size
//                                       of HICOLOR_SIZES, the icons a desktop's theme and
//                                       software centres take (AppStream wants 64 by 64 or more)
#include "argb_source.h"
#include "emblem.h"
#include "ico_writer.h"
#include "png_writer.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::array<int, 4> HICOLOR_SIZES{32, 64, 128, 256};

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

std::vector<std::uint8_t> png_of(const IndexedImage& image) {
    return encode_png_rgb(image.width, image.height, rgb_pixels(image));
}

bool write_kept_files(const std::string& dir) {
    const IndexedImage emblem = make_emblem(32);
    const std::vector<std::uint8_t> ico = encode_ico_8bpp(emblem);
    const std::vector<std::uint8_t> png = png_of(emblem);
    const std::string argb = argb_source(emblem);
    return write_file(dir + "rerazoz.ico", ico.data(), ico.size()) &&
           write_file(dir + "rerazoz.png", png.data(), png.size()) &&
           write_file(dir + "icon_pixels.inc", argb.data(), argb.size());
}

bool write_theme_icons(const std::string& theme) {
    for (const int size : HICOLOR_SIZES) {
        const std::string dir = theme + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "make_icon: can't make %s: %s\n", dir.c_str(),
                         error.message().c_str());
            return false;
        }
        const std::vector<std::uint8_t> png = png_of(make_emblem(size));
        if (!write_file(dir + "/rerazoz.png", png.data(), png.size())) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool theme = argc == 3 && std::string(argv[1]) == "--hicolor";
    if ((argc != 2 && !theme) || argv[argc - 1][0] == '\0') {
        std::fprintf(stderr, "usage: make_icon OUTPUT_DIRECTORY\n"
                             "       make_icon --hicolor THEME_DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[argc - 1]) + "/";
    return (theme ? write_theme_icons(dir) : write_kept_files(dir)) ? 0 : 1;
}
