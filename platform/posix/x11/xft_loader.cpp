#include "xft_loader.h"

#include "library_table.h"

namespace platform::posix::x11 {

namespace {

// Each table is all or nothing: it stops at the first function missing.
#define RRZ_FONT_LOOK_UP(field, name) found = found && look_up(handle, #name, table.field);

bool look_up_all(void* handle, XftFunctions& table) {
    bool found = true;
    RRZ_XFT_FUNCTIONS(RRZ_FONT_LOOK_UP)
    return found;
}

bool look_up_all(void* handle, FontconfigFunctions& table) {
    bool found = true;
    RRZ_FONTCONFIG_FUNCTIONS(RRZ_FONT_LOOK_UP)
    return found;
}

#undef RRZ_FONT_LOOK_UP

// RTLD_NODELETE: Xft hooks itself into each display it draws on, and Xlib calls that hook
// when the display closes, whenever that is.
void* open_library(const char* soname) {
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

} // namespace

FontLibraries::FontLibraries(const char* xft_soname, const char* fontconfig_soname) {
    fontconfig_handle_ = open_library(fontconfig_soname);
    xft_handle_ = fontconfig_handle_ != nullptr ? open_library(xft_soname) : nullptr;
    usable_ = xft_handle_ != nullptr && look_up_all(fontconfig_handle_, fontconfig_) &&
              look_up_all(xft_handle_, xft_);
    if (!usable_) {
        xft_ = XftFunctions{};
        fontconfig_ = FontconfigFunctions{};
    }
}

FontLibraries::~FontLibraries() {
    if (xft_handle_ != nullptr) {
        ::dlclose(xft_handle_);
    }
    if (fontconfig_handle_ != nullptr) {
        ::dlclose(fontconfig_handle_);
    }
}

const FontLibraries* font_libraries() {
    static const FontLibraries libraries(XFT_SONAME, FONTCONFIG_SONAME);
    return libraries.usable() ? &libraries : nullptr;
}

} // namespace platform::posix::x11
